<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Written by the
Vellamoor team</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TGoToDateForm</name>
    <message>
        <source>Go to Date</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TGraphicsForm</name>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>.bmp files (*.bmp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graphics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitmapped Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Bitmap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graphics Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the option which results in acceptable looks and speed of operation, on your PC.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimal (Displays quickest)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3D (demands more from your PC)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Vellamoor</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>This block shows %n messages, the newest first:</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>

The messages are still in memory.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TRemindersForm</name>
    <message>
        <source>At the start of the block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 minutes before</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reminders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Remind of messages while Vellamoor runs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quarter-hours and hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remind &amp;when:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remind at &amp;time of day:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>option_commands</name>
    <message>
        <source>Expiry Days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter how many days to keep old messages: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Must be a number between 0 and 60 - please try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>platform::t_desktop_notifier</name>
    <message>
        <source>Missed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n missed reminders</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snooze</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>platform::t_reminder_window</name>
    <message>
        <source>Reminders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>second_copy</name>
    <message>
        <source>Vellamoor is already running on the files in &quot;%1&quot;.

%2 This copy ends without opening or changing any of them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its window has been brought to the front.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No window of it answered: it may be a command such as --import, which ends by itself, or a window that is busy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_caldav_client</name>
    <message>
        <source>the server refused the password for &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the server refused access to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not found on the server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the server has no room left for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the server failed (HTTP %1) on %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the server answered HTTP %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the server&apos;s answer is too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the server&apos;s certificate is not trusted (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the server refused the connection (is it running?)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such server</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>the server did not answer within %n seconds</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>the server closed the connection during %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the secure connection failed (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a calendar that holds no events</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no CalDAV calendars were found at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a new calendar at %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_calendar_server_form</name>
    <message>
        <source>Calendar Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kept by the desktop&apos;s secret service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>from the password command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Server address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;User name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;alendar:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>only when asked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync &amp;every:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect asks the server which calendars it has.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the server&apos;s address first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Asking %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not connected: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected. The server has no calendar for events yet; the first sync makes one named &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected. Calendars for events on the server: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calendar Server Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_calendar_view</name>
    <message>
        <source>The background bitmap &quot;%1&quot; cannot be shown: it is not a picture this program can read. The background colour is used instead.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_colour_chooser</name>
    <message>
        <source>Block Colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crosshair Colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background Colour</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_command_line</name>
    <message>
        <source>Usage: vellamoor [--export FILE.ics | --import FILE.ics | --pdf FILE.pdf | --sync | --help | --version]
  (no option)         open the calendar window
  --export FILE.ics   write every message to FILE.ics as iCalendar events
  --import FILE.ics   add the events of FILE.ics as messages, as far as they are new
  --pdf FILE.pdf      write the calendar as the window last showed it to FILE.pdf
  --sync              sync the messages once with the calendar server of section &quot;Sync&quot;
  --help              show this text
  --version           show the program&apos;s version
The commands work on the program&apos;s files (beside it, or for a system install in
$XDG_DATA_HOME/vellamoor/), and not while its window is open on them.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the calendar to see that line; nothing was done.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to make a temporary folder: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exported 1 message to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Exported %n messages to %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>1 message left out (an empty text, or a block that is no date of the calendar)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n messages left out (an empty text, or a block that is no date of the calendar)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Exported the view to %1 (%2; %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added 1 message from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Added %n messages from %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>; changed to fit the calendar: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; skipped %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no calendar server is set up (&quot;Server&quot; in section &quot;Sync&quot; of %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a server address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs a file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (see vellamoor --help)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vellamoor is running on the files in %1; close it first, nothing was done.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_data_file</name>
    <message>
        <source>Invalid numeric input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid argument to date encode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid argument to time encode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2 bytes; a message file may hold at most %3 MiB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot;: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The message file &quot;%1&quot; could not be read from line %2 on: %3. The messages before that line were loaded; that line and the ones after it are kept in the file unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (there is not enough memory for its messages)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_dav_xml</name>
    <message>
        <source>the server&apos;s answer is not valid XML (%1 at line %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the server&apos;s answer is too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the server&apos;s answer is empty where a list was expected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the server&apos;s answer is not a WebDAV list (it begins with &lt;%1&gt;)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the server&apos;s answer lists too many items</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_edit_menu</name>
    <message>
        <source>&amp;Undo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_event_mapping</name>
    <message>
        <source>the server&apos;s event</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no event in the server&apos;s calendar data</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_file_error</name>
    <message>
        <source>Cannot read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create the backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write the backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot save the messages to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot save the typed text to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot save the marks of the imported messages to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write the log</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_file_menu</name>
    <message>
        <source>Unable to run NotePad</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_find_bar</name>
    <message>
        <source>Find messages</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_font_dialog</name>
    <message>
        <source>Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font st&amp;yle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Bold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Italic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Effects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stri&amp;keout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Underline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Color:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sample</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Green</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Olive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Navy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Purple</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Teal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Silver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Red</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>White</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_help_menu</name>
    <message>
        <source>Unable to open Help file)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_help_viewer</name>
    <message>
        <source>Vellamoor Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The help is in English: it has not been translated yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;The help file %1 could not be found.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;The help file %1 could not be read.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The help file is longer than %1 KiB; the rest of it is not shown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The markup of this help file is nested too deeply, holds too many tags or tables too large to lay out; it is shown as plain text.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;No help topic is named “%1”.&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;#Index&quot;&gt;Show the list of topics&lt;/a&gt;&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_hinter</name>
    <message>
        <source>HINT: Try the tutorial under the Help menu!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT: Click on a block to shift it to the middle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT: Left-click in circle to zoom in, right-click to zoom out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT: To auto-zoom, hold down mouse button when zooming.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT: Hold down &lt;Ctrl&gt; key while clicking, to jump directly from level to level!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT: Hold down &lt;Shift&gt; then tap the arrow keys to shift the calendar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT: Hold down &lt;Shift&gt; then tap &lt;Page Up&gt; or &lt;Page Down&gt; to zoom.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT: Underlined title means one or more messages are hidden lower down.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT: Titles showing the current date and time appear in red.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT: Read the Help file!  :-)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_ical_commands</name>
    <message>
        <source>iCalendar files (*.ics);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export to iCalendar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import from iCalendar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 older than the Expiry Days, which the next start would drop anyway</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n older than the Expiry Days, which the next start would drop anyway</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>1 already here with the same text on the same block</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n already here with the same text on the same block</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>1 without a usable start</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n without a usable start</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>1 without a summary or a description</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n without a summary or a description</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>1 repeating, but never in the years the calendar shows</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n repeating, but never in the years the calendar shows</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>1 repeating event with more than %1 times; only its first %1 are added</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n repeating events with more than %1 times each; only the first %1 of each are added</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>1 repeating by a rule the calendar cannot follow (every second or minute, or on a day that never comes); only its own time is added</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n repeating by rules the calendar cannot follow (every second or minute, or on a day that never comes); only their own times are added</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>1 repeating in a way that takes too long to work out; only the times found are added</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n repeating in ways that take too long to work out; only the times found are added</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>1 event inside another part of the file than the calendar</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n events inside other parts of the file than the calendar</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>1 event shortened or lengthened to its block (a quarter-hour or an hour)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n events shortened or lengthened to their blocks (a quarter-hour or an hour)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>1 event of several days, kept on its first day</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n events of several days, kept on their first day</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>1 description left out</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n descriptions left out</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>1 location left out</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n locations left out</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>1 list of attendees left out</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n lists of attendees left out</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>1 event in a time zone the calendar does not know, read as local time</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n events in time zones the calendar does not know, read as local time</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>1 message shares its block with another</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n messages share their block with another</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Add 1 message from &quot;%1&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Add %n messages from &quot;%1&quot;?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Changed to fit the calendar:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skipped (%1):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exported 1 message to &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Exported %n messages to &quot;%1&quot;.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>1 message was left out: an empty text, or a block that is no date of the calendar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n messages were left out: an empty text, or a block that is no date of the calendar.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing to add from &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skipped:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_ical_plan_job</name>
    <message>
        <source>There is not enough memory to import &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to start the import of &quot;%1&quot;: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The import of &quot;%1&quot; sent what it could not have sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The import of &quot;%1&quot; ended before it was done (signal %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The import of &quot;%1&quot; ended before it was done (exit status %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The import of &quot;%1&quot; was cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_ical_reader</name>
    <message>
        <source>&quot;%1&quot; cannot be read: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an iCalendar file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: line %2 is not valid iCalendar (%3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: it ends at line %2 in the middle of a calendar.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_ini_file</name>
    <message>
        <source>Unable to write to %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_input_file</name>
    <message>
        <source>File access denied (a named pipe is not a regular file)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File access denied (a character device is not a regular file)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File access denied (a block device is not a regular file)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File access denied (a socket is not a regular file)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File access denied (a special file is not a regular file)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_joining_marks</name>
    <message>
        <source>It is not a file of the marks of imported messages</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_message_history</name>
    <message>
        <source>Entry &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import of 1 Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import of %1 Messages</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_message_log</name>
    <message>
        <source>This block is not a real date; nothing was stored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no block at the centre; nothing was stored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A message cannot hold a line break; nothing was stored.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_message_store</name>
    <message>
        <source>Messages entered now will be saved to &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This message would make &quot;%1&quot; larger than %2 MiB, the largest data file the program loads; nothing was added.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>These %n messages would make &quot;%1&quot; larger than %2 MiB, the largest data file the program loads; nothing was added.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Blocks that several imported or synced events share show only their last message until they are imported again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_password_source</name>
    <message>
        <source>the &quot;Password Command&quot; is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the &quot;Password Command&quot; (%1) printed no password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the &quot;Password Command&quot; (%1) cannot be started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the &quot;Password Command&quot; (%1) failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the &quot;Password Command&quot; (%1) did not end within a minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no password is kept for this server; enter it under Options &gt; Calendar Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the desktop&apos;s secret service did not answer (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the desktop&apos;s secret service did not keep the password (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_print_commands</name>
    <message>
        <source>Export PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF files (*.pdf);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to print to the printer &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to print to &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exported the view to &quot;%1&quot; (%2; %3).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_program_files</name>
    <message>
        <source>Vellamoor cannot find a folder for your files: neither XDG_DATA_HOME nor HOME names one, and your account has no home folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot make the folder &quot;%1&quot; for your files: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_program_location</name>
    <message>
        <source>not an absolute path</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_program_lock</name>
    <message>
        <source>is a symbolic link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is a named pipe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is a socket</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is a device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is no regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>belongs to another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>has more than one name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>holds something other than a process number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The lock file &quot;%1&quot; %2, so it is not one that Vellamoor made. It was left as it is and nothing was done: remove it if no copy of Vellamoor runs on these files, then start again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot be examined (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot be read (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_program_run</name>
    <message>
        <source>

The messages are still in memory. Saving is tried again every few seconds, after the next change and when Vellamoor closes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the messages could not be saved to %1; they are in %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the messages could not be saved to %1 or beside it (%2); they are in %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the messages could not be saved anywhere (%1); these are the lines of %2:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_run_sync</name>
    <message>
        <source>Syncing...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop&apos;s secret service keeps no password for %1. Enter it; once the server takes it, the secret service keeps it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop&apos;s secret service does not answer, so the password for %1 cannot be kept. Enter it; Vellamoor uses it until it ends and asks for it again at the next start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync off: no password given (File &gt; Sync Now asks again)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synced %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server refused the password for %1. Enter it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_safe_write</name>
    <message>
        <source>File access denied</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_sync_engine</name>
    <message>
        <source>Synced with %1: %2 received, %3 sent, 1 conflict</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Synced with %1: %2 received, %3 sent, %n conflicts</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1; it is made afresh from the server&apos;s events and the messages, and nothing is deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the server has no calendar named &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the server has no calendar named &quot;%1&quot; (it has %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server&apos;s event %1 cannot be read (%2); it is left as it is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server&apos;s copy of %1 changed during this sync; the next sync keeps both</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The log could not be written: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the messages could not be saved: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_sync_menu</name>
    <message>
        <source>The password is used until the program ends: %1. It will be asked for again at the next start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read-only, kept by the server&apos;s calendar: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The other messages of this block belong to the server&apos;s calendar (an event that repeats or lasts longer than the block): change or delete them there.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_sync_merge</name>
    <message>
        <source>Changed on the server and here, %1: both kept, the server&apos;s event and this calendar&apos;s %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changed on the server and here, %1: both kept, the server&apos;s %2 and this calendar&apos;s %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_sync_state</name>
    <message>
        <source>the sync state is damaged (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a list of messages is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a message is not block and text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a block field is no number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a block field is out of range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no state at the top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an unknown version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the list of events is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an event is not a record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an event has no address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no header</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>text after the state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the events are missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the events are cut or followed by more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the events are not those written with the header</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the sync state %1 cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_top_level_block</name>
    <message>
        <source>Years</source>
        <comment>the outermost block&apos;s title</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_view_page</name>
    <message>
        <source>Years: %1–%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Year: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Month: %1 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hour: %1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quarter-hour: %1, %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_view_pdf</name>
    <message>
        <source>%1 landscape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 portrait</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The page size cannot be used for a PDF.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to start a PDF.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to finish the PDF.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_window_actions</name>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View &amp;Log...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Export to iCalendar...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Import from iCalendar...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export &amp;PDF...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync &amp;Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Qtr. Hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Go to Date...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Hints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set &amp;Fonts...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Titles (Font and Color only)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Messages...	Ctrl+M</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set &amp;Colors...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Blocks...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Crosshair...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bac&amp;kground...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Graphics...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Expiry Days...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Reminders...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Animate Moves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Mark Entry Block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calendar &amp;Server...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tutorial...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Index...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Week Starts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Sunday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Monday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As in the &amp;Locale (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
