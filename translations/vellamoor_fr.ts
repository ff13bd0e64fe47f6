<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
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
    <name>t_desktop_notifier</name>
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
</context>
<context>
    <name>t_help_menu</name>
    <message>
        <source>Unable to open Help file)</source>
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
    <name>t_program_run</name>
    <message>
        <source>

The messages are still in memory. Saving is tried again every few seconds, after the next change and when Vellamoor closes.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>t_reminder_window</name>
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
</context>
</TS>
