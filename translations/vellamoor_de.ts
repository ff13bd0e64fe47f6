<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>Wieder&amp;herstellen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>Einf&amp;ügen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>The View</source>
        <translation>Die Ansicht</translation>
    </message>
    <message>
        <source>Agenda</source>
        <translation>Terminliste</translation>
    </message>
    <message>
        <source>The calendar as the window shows it, or an agenda of the days of the centre block&apos;s period</source>
        <translation>Der Kalender, wie das Fenster ihn zeigt, oder eine Terminliste der Tage im Zeitraum des mittleren Blocks</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>PDF of the view (*.pdf)</source>
        <translation>PDF der Ansicht (*.pdf)</translation>
    </message>
    <message>
        <source>PDF agenda of the centre block&apos;s days (*.pdf)</source>
        <translation>PDF-Terminliste der Tage des mittleren Blocks (*.pdf)</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Als PDF exportieren</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>About</source>
        <translation>Über Vellamoor</translation>
    </message>
    <message>
        <source>Written by the
Vellamoor team</source>
        <translation>Geschrieben vom
Vellamoor-Team</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>TGoToDateForm</name>
    <message>
        <source>Go to Date</source>
        <translation>Zu Datum gehen</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
</context>
<context>
    <name>TGraphicsForm</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>.bmp files (*.bmp)</source>
        <translation>BMP-Dateien (*.bmp)</translation>
    </message>
    <message>
        <source>Graphics</source>
        <translation>Grafik</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Bitmapped Background</source>
        <translation>Hintergrundbild</translation>
    </message>
    <message>
        <source>Load Bitmap</source>
        <translation>Bild laden</translation>
    </message>
    <message>
        <source>Graphics Level</source>
        <translation>Grafikstufe</translation>
    </message>
    <message>
        <source>Choose the option which results in acceptable looks and speed of operation, on your PC.</source>
        <translation>Wählen Sie die Stufe, die auf Ihrem Rechner gut genug aussieht und schnell genug ist.</translation>
    </message>
    <message>
        <source>Minimal (Displays quickest)</source>
        <translation>Minimal (am schnellsten)</translation>
    </message>
    <message>
        <source>2D</source>
        <translation>2D</translation>
    </message>
    <message>
        <source>3D (demands more from your PC)</source>
        <translation>3D (fordert den Rechner mehr)</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Vellamoor</source>
        <translation>Vellamoor</translation>
    </message>
    <message numerus="yes">
        <source>This block shows %n messages, the newest first:</source>
        <translation>
            <numerusform>Dieser Block zeigt %n Nachricht, die neueste zuerst:</numerusform>
            <numerusform>Dieser Block zeigt %n Nachrichten, die neueste zuerst:</numerusform>
        </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>

The messages are still in memory.</source>
        <translation>

Die Nachrichten sind noch im Speicher.</translation>
    </message>
</context>
<context>
    <name>TMoveMessageForm</name>
    <message>
        <source>Move Message To</source>
        <translation>Nachricht verschieben nach</translation>
    </message>
    <message numerus="yes">
        <source>All %n messages</source>
        <translation>
            <numerusform>Die %n Nachricht</numerusform>
            <numerusform>Alle %n Nachrichten</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Messages:</source>
        <translation>&amp;Nachrichten:</translation>
    </message>
    <message>
        <source>Message:</source>
        <translation>Nachricht:</translation>
    </message>
    <message>
        <source>&amp;Time:</source>
        <translation>&amp;Uhrzeit:</translation>
    </message>
    <message>
        <source>The message goes to the month of the day chosen.</source>
        <translation>Die Nachricht kommt in den Monat des gewählten Tages.</translation>
    </message>
    <message>
        <source>The message goes to the year of the day chosen.</source>
        <translation>Die Nachricht kommt in das Jahr des gewählten Tages.</translation>
    </message>
</context>
<context>
    <name>TRemindersForm</name>
    <message>
        <source>At the start of the block</source>
        <translation>Zu Beginn des Blocks</translation>
    </message>
    <message>
        <source>%1 minutes before</source>
        <translation>%1 Minuten vorher</translation>
    </message>
    <message>
        <source>Reminders</source>
        <translation>Erinnerungen</translation>
    </message>
    <message>
        <source>&amp;Remind of messages while Vellamoor runs</source>
        <translation>An Nachrichten &amp;erinnern, solange Vellamoor läuft</translation>
    </message>
    <message>
        <source>Quarter-hours and hours</source>
        <translation>Viertelstunden und Stunden</translation>
    </message>
    <message>
        <source>Remind &amp;when:</source>
        <translation>&amp;Zeitpunkt:</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>Tage</translation>
    </message>
    <message>
        <source>Remind at &amp;time of day:</source>
        <translation>&amp;Uhrzeit:</translation>
    </message>
</context>
<context>
    <name>block_words</name>
    <message>
        <source>%1 %2</source>
        <comment>a month&apos;s name and its year</comment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1, %2 to %3</source>
        <comment>a day, the time its block starts and the time it ends</comment>
        <translation>%1, %2 bis %3</translation>
    </message>
</context>
<context>
    <name>option_commands</name>
    <message>
        <source>Expiry Days</source>
        <translation>Aufbewahrungsdauer</translation>
    </message>
    <message>
        <source>Enter how many days to keep old messages: </source>
        <translation>Wie viele Tage alte Nachrichten aufbewahrt werden: </translation>
    </message>
    <message>
        <source>Must be a number between 0 and 60 - please try again.</source>
        <translation>Es muss eine Zahl von 0 bis 60 sein – bitte erneut versuchen.</translation>
    </message>
</context>
<context>
    <name>platform::t_desktop_notifier</name>
    <message>
        <source>Missed: %1</source>
        <translation>Verpasst: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n missed reminders</source>
        <translation>
            <numerusform>%n verpasste Erinnerung</numerusform>
            <numerusform>%n verpasste Erinnerungen</numerusform>
        </translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Snooze</source>
        <translation>Schlummern</translation>
    </message>
</context>
<context>
    <name>platform::t_reminder_window</name>
    <message>
        <source>Reminders</source>
        <translation>Erinnerungen</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
</context>
<context>
    <name>second_copy</name>
    <message>
        <source>Vellamoor is already running on the files in &quot;%1&quot;.

%2 This copy ends without opening or changing any of them.</source>
        <translation>Vellamoor läuft bereits mit den Dateien in „%1“.

%2 Dieses Exemplar endet, ohne eine davon zu öffnen oder zu ändern.</translation>
    </message>
    <message>
        <source>Its window has been brought to the front.</source>
        <translation>Sein Fenster wurde in den Vordergrund geholt.</translation>
    </message>
    <message>
        <source>No window of it answered: it may be a command such as --import, which ends by itself, or a window that is busy.</source>
        <translation>Kein Fenster davon hat geantwortet: Vielleicht ist es ein Befehl wie --import, der von selbst endet, oder ein Fenster, das gerade beschäftigt ist.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>t_agenda</name>
    <message>
        <source>No messages.</source>
        <translation>Keine Nachrichten.</translation>
    </message>
    <message>
        <source>(continued)</source>
        <translation>(Fortsetzung)</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
    <message>
        <source>Agenda: %1</source>
        <translation>Terminliste: %1</translation>
    </message>
    <message>
        <source>All day</source>
        <translation>Ganztägig</translation>
    </message>
</context>
<context>
    <name>t_block_accessible</name>
    <message>
        <source>Brings the block to the centre</source>
        <translation>Bringt den Block in die Mitte</translation>
    </message>
    <message>
        <source>%1 (read-only)</source>
        <translation>%1 (schreibgeschützt)</translation>
    </message>
    <message>
        <source>messages inside</source>
        <translation>Nachrichten darin</translation>
    </message>
    <message>
        <source>read-only</source>
        <translation>schreibgeschützt</translation>
    </message>
</context>
<context>
    <name>t_caldav_client</name>
    <message>
        <source>the server refused the password for &quot;%1&quot;</source>
        <translation>der Server hat das Passwort für „%1“ abgelehnt</translation>
    </message>
    <message>
        <source>the server refused access to %1</source>
        <translation>der Server hat den Zugriff auf %1 verweigert</translation>
    </message>
    <message>
        <source>%1 was not found on the server</source>
        <translation>%1 wurde auf dem Server nicht gefunden</translation>
    </message>
    <message>
        <source>the server has no room left for %1</source>
        <translation>der Server hat keinen Platz mehr für %1</translation>
    </message>
    <message>
        <source>the server failed (HTTP %1) on %2</source>
        <translation>der Server ist gescheitert (HTTP %1) bei %2</translation>
    </message>
    <message>
        <source>the server answered HTTP %1 to %2</source>
        <translation>der Server hat auf %2 mit HTTP %1 geantwortet</translation>
    </message>
    <message>
        <source>the server&apos;s answer is too large</source>
        <translation>die Antwort des Servers ist zu groß</translation>
    </message>
    <message>
        <source>the server&apos;s certificate is not trusted (%1)</source>
        <translation>dem Zertifikat des Servers wird nicht vertraut (%1)</translation>
    </message>
    <message>
        <source>the server refused the connection (is it running?)</source>
        <translation>der Server hat die Verbindung abgelehnt (läuft er?)</translation>
    </message>
    <message>
        <source>no such server</source>
        <translation>diesen Server gibt es nicht</translation>
    </message>
    <message>
        <source>the server closed the connection during %1</source>
        <translation>der Server hat die Verbindung während %1 geschlossen</translation>
    </message>
    <message>
        <source>the secure connection failed (%1)</source>
        <translation>die sichere Verbindung ist gescheitert (%1)</translation>
    </message>
    <message>
        <source>%1 is a calendar that holds no events</source>
        <translation>%1 ist ein Kalender, der keine Termine aufnimmt</translation>
    </message>
    <message>
        <source>no CalDAV calendars were found at %1</source>
        <translation>unter %1 wurden keine CalDAV-Kalender gefunden</translation>
    </message>
    <message>
        <source>a new calendar at %1</source>
        <translation>ein neuer Kalender unter %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a server address (it must begin with https://)</source>
        <translation>„%1“ ist keine Serveradresse (sie muss mit https:// beginnen)</translation>
    </message>
    <message>
        <source>the address begins with http://, so the password would cross the network as readable text; use the server&apos;s https:// address, or allow plain http under Options &gt; Calendar Server</source>
        <translation>die Adresse beginnt mit http://, das Passwort ginge also lesbar über das Netz; verwenden Sie die https://-Adresse des Servers oder erlauben Sie einfaches http unter Optionen &gt; Kalenderserver</translation>
    </message>
    <message>
        <source>the server did not answer in time</source>
        <translation>der Server hat nicht rechtzeitig geantwortet</translation>
    </message>
    <message>
        <source>the server sent the request for %1 on to %2, another server; it was not followed, and nothing was sent there</source>
        <translation>der Server hat die Anfrage für %1 an %2 weitergeleitet, einen anderen Server; der Weiterleitung wurde nicht gefolgt, und dorthin wurde nichts gesendet</translation>
    </message>
    <message>
        <source>the server gave %1 an ETag that is not valid; nothing was changed</source>
        <translation>der Server hat %1 ein ungültiges ETag gegeben; es wurde nichts geändert</translation>
    </message>
</context>
<context>
    <name>t_calendar_accessible</name>
    <message>
        <source>Calendar</source>
        <translation>Kalender</translation>
    </message>
</context>
<context>
    <name>t_calendar_server_form</name>
    <message>
        <source>Calendar Server</source>
        <translation>Kalenderserver</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>kept by the desktop&apos;s secret service</source>
        <translation>in der Passwortverwaltung der Arbeitsumgebung</translation>
    </message>
    <message>
        <source>from the password command</source>
        <translation>vom Passwortbefehl</translation>
    </message>
    <message>
        <source>&amp;Server address:</source>
        <translation>&amp;Serveradresse:</translation>
    </message>
    <message>
        <source>&amp;User name:</source>
        <translation>&amp;Benutzername:</translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation>&amp;Passwort:</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Kalender</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>&amp;Verbinden</translation>
    </message>
    <message>
        <source>C&amp;alendar:</source>
        <translation>&amp;Kalender:</translation>
    </message>
    <message>
        <source> min</source>
        <translation> Min.</translation>
    </message>
    <message>
        <source>only when asked</source>
        <translation>nur auf Anfrage</translation>
    </message>
    <message>
        <source>Sync &amp;every:</source>
        <translation>S&amp;ynchronisieren alle:</translation>
    </message>
    <message>
        <source>Connect asks the server which calendars it has.</source>
        <translation>„Verbinden“ fragt den Server, welche Kalender er hat.</translation>
    </message>
    <message>
        <source>Enter the server&apos;s address first.</source>
        <translation>Geben Sie zuerst die Adresse des Servers ein.</translation>
    </message>
    <message>
        <source>Asking %1...</source>
        <translation>%1 wird gefragt …</translation>
    </message>
    <message>
        <source>Not connected: %1</source>
        <translation>Nicht verbunden: %1</translation>
    </message>
    <message>
        <source>Connected. The server has no calendar for events yet; the first sync makes one named &quot;%1&quot;.</source>
        <translation>Verbunden. Der Server hat noch keinen Kalender für Termine; die erste Synchronisation legt einen namens „%1“ an.</translation>
    </message>
    <message>
        <source>Connected. Calendars for events on the server: %1.</source>
        <translation>Verbunden. Kalender für Termine auf dem Server: %1.</translation>
    </message>
    <message>
        <source>Calendar Server Password</source>
        <translation>Passwort für den Kalenderserver</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Allow plain &amp;http (anyone on the network can read the password)</source>
        <translation>Einfaches &amp;http erlauben (jeder im Netz kann das Passwort lesen)</translation>
    </message>
    <message>
        <source>Over an address that begins with http:// the password and the messages cross the network unencrypted. Without this only https:// addresses, and http:// to this computer itself, are used.</source>
        <translation>Über eine Adresse, die mit http:// beginnt, gehen das Passwort und die Nachrichten unverschlüsselt über das Netz. Ohne diese Einstellung werden nur https://-Adressen verwendet und http:// nur zu diesem Rechner selbst.</translation>
    </message>
    <message>
        <source>Not connected: enter the password above (%1).</source>
        <translation>Nicht verbunden: Geben Sie oben das Passwort ein (%1).</translation>
    </message>
</context>
<context>
    <name>t_calendar_view</name>
    <message>
        <source>The background bitmap &quot;%1&quot; cannot be shown: it is not a picture this program can read. The background colour is used instead.</source>
        <translation>Das Hintergrundbild „%1“ kann nicht angezeigt werden: Es ist kein Bild, das dieses Programm lesen kann. Stattdessen wird die Hintergrundfarbe verwendet.</translation>
    </message>
</context>
<context>
    <name>t_colour_chooser</name>
    <message>
        <source>Block Colour</source>
        <translation>Farbe der Blöcke</translation>
    </message>
    <message>
        <source>Crosshair Colour</source>
        <translation>Farbe des Fadenkreuzes</translation>
    </message>
    <message>
        <source>Background Colour</source>
        <translation>Hintergrundfarbe</translation>
    </message>
</context>
<context>
    <name>t_command_line</name>
    <message>
        <source>Open the calendar to see that line; nothing was done.</source>
        <translation>Öffnen Sie den Kalender, um diese Zeile zu sehen; es wurde nichts getan.</translation>
    </message>
    <message>
        <source>Unable to make a temporary folder: %1</source>
        <translation>Ein temporärer Ordner kann nicht angelegt werden: %1</translation>
    </message>
    <message>
        <source>Exported 1 message to %1</source>
        <translation>1 Nachricht nach %1 exportiert</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n messages to %1</source>
        <translation>
            <numerusform>%n Nachricht nach %1 exportiert</numerusform>
            <numerusform>%n Nachrichten nach %1 exportiert</numerusform>
        </translation>
    </message>
    <message>
        <source>1 message left out (an empty text, or a block that is no date of the calendar)</source>
        <translation>1 Nachricht ausgelassen (ein leerer Text oder ein Block, der kein Datum des Kalenders ist)</translation>
    </message>
    <message numerus="yes">
        <source>%n messages left out (an empty text, or a block that is no date of the calendar)</source>
        <translation>
            <numerusform>%n Nachricht ausgelassen (ein leerer Text oder ein Block, der kein Datum des Kalenders ist)</numerusform>
            <numerusform>%n Nachrichten ausgelassen (ein leerer Text oder ein Block, der kein Datum des Kalenders ist)</numerusform>
        </translation>
    </message>
    <message>
        <source>Added 1 message from %1</source>
        <translation>1 Nachricht aus %1 hinzugefügt</translation>
    </message>
    <message numerus="yes">
        <source>Added %n messages from %1</source>
        <translation>
            <numerusform>%n Nachricht aus %1 hinzugefügt</numerusform>
            <numerusform>%n Nachrichten aus %1 hinzugefügt</numerusform>
        </translation>
    </message>
    <message>
        <source>; changed to fit the calendar: %1</source>
        <translation>; an den Kalender angepasst: %1</translation>
    </message>
    <message>
        <source>; skipped %1</source>
        <translation>; übersprungen: %1</translation>
    </message>
    <message>
        <source>no calendar server is set up (&quot;Server&quot; in section &quot;Sync&quot; of %1)</source>
        <translation>es ist kein Kalenderserver eingerichtet (&quot;Server&quot; im Abschnitt &quot;Sync&quot; von %1)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a server address</source>
        <translation>„%1“ ist keine Serveradresse</translation>
    </message>
    <message>
        <source>Sync failed: %1</source>
        <translation>Synchronisation gescheitert: %1</translation>
    </message>
    <message>
        <source>%1 needs a file name</source>
        <translation>%1 braucht einen Dateinamen</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>unerwartetes Argument „%1“</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option „%1“</translation>
    </message>
    <message>
        <source>%1 (see vellamoor --help)</source>
        <translation>%1 (siehe vellamoor --help)</translation>
    </message>
    <message>
        <source>Vellamoor is running on the files in %1; close it first, nothing was done.</source>
        <translation>Vellamoor läuft mit den Dateien in %1; schließen Sie es zuerst, es wurde nichts getan.</translation>
    </message>
    <message>
        <source>--layout needs view or agenda</source>
        <translation>--layout braucht view oder agenda</translation>
    </message>
    <message>
        <source>--layout takes view or agenda, not &apos;%1&apos;</source>
        <translation>--layout nimmt view oder agenda, nicht „%1“</translation>
    </message>
    <message>
        <source>write every message to FILE.ics as iCalendar events</source>
        <translation>alle Nachrichten als iCalendar-Termine in DATEI.ics schreiben</translation>
    </message>
    <message>
        <source>add the events of FILE.ics as messages, as far as they are new</source>
        <translation>die Termine aus DATEI.ics als Nachrichten hinzufügen, soweit sie neu sind</translation>
    </message>
    <message>
        <source>write the calendar as the window last showed it to FILE.pdf</source>
        <translation>den Kalender so, wie das Fenster ihn zuletzt zeigte, in DATEI.pdf schreiben</translation>
    </message>
    <message>
        <source>with --pdf: the view (the default), or an agenda of its days</source>
        <translation>mit --pdf: die Ansicht (voreingestellt) oder eine Terminliste ihrer Tage</translation>
    </message>
    <message>
        <source>sync the messages once with the calendar server of section &quot;Sync&quot;</source>
        <translation>die Nachrichten einmal mit dem Kalenderserver aus Abschnitt „Sync“ abgleichen</translation>
    </message>
    <message>
        <source>print this usage</source>
        <translation>diese Aufrufhilfe ausgeben</translation>
    </message>
    <message>
        <source>print the program&apos;s version</source>
        <translation>die Version des Programms ausgeben</translation>
    </message>
    <message>
        <source>The commands work on the program&apos;s files (beside it, or for a system install in $XDG_DATA_HOME/vellamoor/), and not while its window is open on them.</source>
        <translation>Die Befehle arbeiten mit den Dateien des Programms (neben ihm oder, bei einer Installation im System, in $XDG_DATA_HOME/vellamoor/) und nicht, solange sein Fenster sie geöffnet hat.</translation>
    </message>
    <message>
        <source>Usage: vellamoor</source>
        <translation>Aufruf: vellamoor</translation>
    </message>
    <message>
        <source>(no option)</source>
        <translation>(keine Option)</translation>
    </message>
    <message>
        <source>open the calendar window</source>
        <translation>das Kalenderfenster öffnen</translation>
    </message>
    <message>
        <source>FILE.ics</source>
        <translation>DATEI.ics</translation>
    </message>
    <message>
        <source>FILE.pdf</source>
        <translation>DATEI.pdf</translation>
    </message>
    <message>
        <source>, with 1 event</source>
        <translation>, mit 1 Termin</translation>
    </message>
    <message numerus="yes">
        <source>, with %n events</source>
        <translation>
            <numerusform>, mit %n Termin</numerusform>
            <numerusform>, mit %n Terminen</numerusform>
        </translation>
    </message>
    <message>
        <source>; 1 event kept whole, replaced or cancelled</source>
        <translation>; 1 Termin ganz behalten, ersetzt oder abgesagt</translation>
    </message>
    <message numerus="yes">
        <source>; %n events kept whole, replaced or cancelled</source>
        <translation>
            <numerusform>; %n Termin ganz behalten, ersetzt oder abgesagt</numerusform>
            <numerusform>; %n Termine ganz behalten, ersetzt oder abgesagt</numerusform>
        </translation>
    </message>
    <message>
        <source>Sync held: %1 (vellamoor --sync --accept-removals makes them)</source>
        <translation>Synchronisation angehalten: %1 (vellamoor --sync --accept-removals führt die Löschungen aus)</translation>
    </message>
    <message>
        <source>with --sync: make the many deletions a sync held back</source>
        <translation>mit --sync: die vielen Löschungen ausführen, die eine Synchronisation zurückhielt</translation>
    </message>
    <message>
        <source>1 message hidden behind a later one on the same block left out, since which messages came from outside is not known</source>
        <translation>1 Nachricht, verdeckt von einer späteren auf demselben Block, ausgelassen, da nicht bekannt ist, welche Nachrichten von außen kamen</translation>
    </message>
    <message numerus="yes">
        <source>%n messages hidden behind a later one on the same block left out, since which messages came from outside is not known</source>
        <translation>
            <numerusform>%n Nachricht, verdeckt von einer späteren auf demselben Block, ausgelassen, da nicht bekannt ist, welche Nachrichten von außen kamen</numerusform>
            <numerusform>%n Nachrichten, verdeckt von einer späteren auf demselben Block, ausgelassen, da nicht bekannt ist, welche Nachrichten von außen kamen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>t_data_file</name>
    <message>
        <source>Invalid numeric input</source>
        <translation>Ungültige numerische Eingabe</translation>
    </message>
    <message>
        <source>Invalid argument to date encode</source>
        <translation>Ungültiges Argument für die Datumsberechnung</translation>
    </message>
    <message>
        <source>Invalid argument to time encode</source>
        <translation>Ungültiges Argument für die Zeitberechnung</translation>
    </message>
    <message>
        <source>%1 (%2 bytes; a message file may hold at most %3 MiB)</source>
        <translation>%1 (%2 Bytes; eine Nachrichtendatei darf höchstens %3 MiB groß sein)</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot;: %3</source>
        <translation>%1 „%2“: %3</translation>
    </message>
    <message>
        <source>The message file &quot;%1&quot; could not be read from line %2 on: %3. The messages before that line were loaded; that line and the ones after it are kept in the file unchanged.</source>
        <translation>Die Nachrichtendatei „%1“ konnte ab Zeile %2 nicht gelesen werden: %3. Die Nachrichten vor dieser Zeile wurden geladen; diese Zeile und die folgenden bleiben unverändert in der Datei.</translation>
    </message>
    <message>
        <source>%1 (there is not enough memory for its messages)</source>
        <translation>%1 (für ihre Nachrichten reicht der Speicher nicht)</translation>
    </message>
</context>
<context>
    <name>t_dav_xml</name>
    <message>
        <source>the server&apos;s answer is not valid XML (%1 at line %2)</source>
        <translation>die Antwort des Servers ist kein gültiges XML (%1 in Zeile %2)</translation>
    </message>
    <message>
        <source>the server&apos;s answer is too large</source>
        <translation>die Antwort des Servers ist zu groß</translation>
    </message>
    <message>
        <source>the server&apos;s answer is empty where a list was expected</source>
        <translation>die Antwort des Servers ist leer, wo eine Liste erwartet wurde</translation>
    </message>
    <message>
        <source>the server&apos;s answer is not a WebDAV list (it begins with &lt;%1&gt;)</source>
        <translation>die Antwort des Servers ist keine WebDAV-Liste (sie beginnt mit &lt;%1&gt;)</translation>
    </message>
    <message>
        <source>the server&apos;s answer lists too many items</source>
        <translation>die Antwort des Servers führt zu viele Einträge auf</translation>
    </message>
</context>
<context>
    <name>t_edit_menu</name>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Rückgängig: %1</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>Wieder&amp;herstellen: %1</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>Wieder&amp;herstellen</translation>
    </message>
</context>
<context>
    <name>t_event</name>
    <message>
        <source>It cannot be read: %1.</source>
        <translation>Er kann nicht gelesen werden: %1.</translation>
    </message>
    <message>
        <source>it is not an iCalendar object</source>
        <translation>er ist kein iCalendar-Objekt</translation>
    </message>
    <message>
        <source>it holds no event</source>
        <translation>er enthält keinen Termin</translation>
    </message>
    <message>
        <source>it has no start</source>
        <translation>er hat keinen Beginn</translation>
    </message>
    <message>
        <source>Its rule repeats more often than every quarter-hour, or on days that never come.</source>
        <translation>Seine Regel wiederholt ihn öfter als jede Viertelstunde oder an Tagen, die es nie gibt.</translation>
    </message>
    <message>
        <source>Its rule gives more occurrences than the calendar shows.</source>
        <translation>Seine Regel ergibt mehr Vorkommen, als der Kalender zeigt.</translation>
    </message>
    <message>
        <source>It is an invitation: only its organizer changes it.</source>
        <translation>Er ist eine Einladung: Nur sein Organisator ändert ihn.</translation>
    </message>
    <message>
        <source>It is an invitation from %1: only its organizer changes it.</source>
        <translation>Er ist eine Einladung von %1: Nur sein Organisator ändert ihn.</translation>
    </message>
    <message>
        <source>Only some occurrences of this event are here, without their series.</source>
        <translation>Nur einige Vorkommen dieses Termins sind hier, ohne ihre Serie.</translation>
    </message>
</context>
<context>
    <name>t_event_edits</name>
    <message>
        <source>This event cannot be changed: it cannot be read.</source>
        <translation>Dieser Termin kann nicht geändert werden: Er kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>This event is not changed here. %1</source>
        <translation>Dieser Termin wird hier nicht geändert. %1</translation>
    </message>
    <message>
        <source>How an event repeats is changed for all its occurrences or for those from this one on, never for this one alone; nothing was changed.</source>
        <translation>Wie ein Termin sich wiederholt, wird für alle seine Vorkommen oder für die ab diesem geändert, nie für dieses allein; es wurde nichts geändert.</translation>
    </message>
</context>
<context>
    <name>t_event_entry</name>
    <message>
        <source>&quot;%1&quot; is not changed here. %2</source>
        <translation>„%1“ wird hier nicht geändert. %2</translation>
    </message>
    <message>
        <source>Events on this block, the first to start first:</source>
        <translation>Termine auf diesem Block, der früheste zuerst:</translation>
    </message>
    <message>
        <source>Not changed here: %1</source>
        <translation>Hier nicht geändert: %1</translation>
    </message>
</context>
<context>
    <name>t_event_file</name>
    <message>
        <source>%1 (%2 bytes; an events file may hold at most %3 MiB)</source>
        <translation>%1 (%2 Bytes; eine Termindatei darf höchstens %3 MiB enthalten)</translation>
    </message>
</context>
<context>
    <name>t_event_mapping</name>
    <message>
        <source>the server&apos;s event</source>
        <translation>der Termin des Servers</translation>
    </message>
    <message>
        <source>no event in the server&apos;s calendar data</source>
        <translation>kein Termin in den Kalenderdaten des Servers</translation>
    </message>
    <message>
        <source>its calendar data is larger than %1 MB</source>
        <translation>seine Kalenderdaten sind größer als %1 MB</translation>
    </message>
</context>
<context>
    <name>t_file_error</name>
    <message>
        <source>Cannot read</source>
        <translation>Fehler beim Lesen von</translation>
    </message>
    <message>
        <source>Cannot create the backup</source>
        <translation>Fehler beim Anlegen der Sicherung</translation>
    </message>
    <message>
        <source>Cannot write the backup</source>
        <translation>Fehler beim Schreiben der Sicherung</translation>
    </message>
    <message>
        <source>Cannot open</source>
        <translation>Fehler beim Öffnen von</translation>
    </message>
    <message>
        <source>Cannot save the messages to</source>
        <translation>Fehler beim Speichern der Nachrichten in</translation>
    </message>
    <message>
        <source>Cannot remove</source>
        <translation>Fehler beim Entfernen von</translation>
    </message>
    <message>
        <source>Cannot save the typed text to</source>
        <translation>Fehler beim Speichern des getippten Texts in</translation>
    </message>
    <message>
        <source>Cannot save the marks of the imported messages to</source>
        <translation>Fehler beim Speichern der Markierungen importierter Nachrichten in</translation>
    </message>
    <message>
        <source>Cannot write the log</source>
        <translation>Fehler beim Schreiben des Protokolls</translation>
    </message>
    <message>
        <source>Cannot save the events to</source>
        <translation>Fehler beim Speichern der Termine in</translation>
    </message>
    <message>
        <source>Cannot keep the unreadable marks of imported messages aside as</source>
        <translation>Fehler beim Beiseitelegen der unlesbaren Markierungen importierter Nachrichten als</translation>
    </message>
</context>
<context>
    <name>t_file_menu</name>
    <message>
        <source>Unable to run NotePad</source>
        <translation>NotePad kann nicht gestartet werden</translation>
    </message>
</context>
<context>
    <name>t_find_bar</name>
    <message>
        <source>Find messages</source>
        <translation>Nachrichten suchen</translation>
    </message>
    <message>
        <source>Matches</source>
        <translation>Treffer</translation>
    </message>
</context>
<context>
    <name>t_find_match_model</name>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>t_font_dialog</name>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>&amp;Font</source>
        <translation>Schrift&amp;art</translation>
    </message>
    <message>
        <source>Font st&amp;yle</source>
        <translation>Schrift&amp;stil</translation>
    </message>
    <message>
        <source>&amp;Bold</source>
        <translation>&amp;Fett</translation>
    </message>
    <message>
        <source>&amp;Italic</source>
        <translation>&amp;Kursiv</translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation>&amp;Größe</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effekte</translation>
    </message>
    <message>
        <source>Stri&amp;keout</source>
        <translation>&amp;Durchgestrichen</translation>
    </message>
    <message>
        <source>&amp;Underline</source>
        <translation>&amp;Unterstrichen</translation>
    </message>
    <message>
        <source>&amp;Color:</source>
        <translation>Fa&amp;rbe:</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Beispiel</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Kastanienbraun</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Oliv</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Marineblau</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Violett</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Blaugrün</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Silber</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Hellgrün</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>Fonts</source>
        <translation>Schriftarten</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Sizes</source>
        <translation>Größen</translation>
    </message>
</context>
<context>
    <name>t_help_menu</name>
    <message>
        <source>Unable to open Help file)</source>
        <translation>Die Hilfedatei kann nicht geöffnet werden</translation>
    </message>
</context>
<context>
    <name>t_help_viewer</name>
    <message>
        <source>Vellamoor Help</source>
        <translation>Vellamoor-Hilfe</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>&amp;Vorwärts</translation>
    </message>
    <message>
        <source>&amp;Index</source>
        <translation>&amp;Index</translation>
    </message>
    <message>
        <source>The help is in English: it has not been translated yet.</source>
        <translation>Die Hilfe ist auf Englisch: Sie wurde noch nicht übersetzt.</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>&lt;p&gt;The help file %1 could not be found.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Die Hilfedatei %1 wurde nicht gefunden.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;The help file %1 could not be read.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Die Hilfedatei %1 konnte nicht gelesen werden.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>The help file is longer than %1 KiB; the rest of it is not shown.</source>
        <translation>Die Hilfedatei ist länger als %1 KiB; der Rest wird nicht angezeigt.</translation>
    </message>
    <message>
        <source>The markup of this help file is nested too deeply, holds too many tags or tables too large to lay out; it is shown as plain text.</source>
        <translation>Das Markup dieser Hilfedatei ist zu tief verschachtelt, hat zu viele Tags oder zu große Tabellen für das Layout; sie wird als reiner Text angezeigt.</translation>
    </message>
    <message>
        <source>&lt;p&gt;No help topic is named “%1”.&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;#Index&quot;&gt;Show the list of topics&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;Kein Hilfethema heißt „%1“.&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;#Index&quot;&gt;Liste der Themen anzeigen&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>t_hinter</name>
    <message>
        <source>HINT: Try the tutorial under the Help menu!</source>
        <translation>TIPP: Probieren Sie die Einführung im Menü Hilfe aus!</translation>
    </message>
    <message>
        <source>HINT: Click on a block to shift it to the middle.</source>
        <translation>TIPP: Klicken Sie auf einen Block, um ihn in die Mitte zu schieben.</translation>
    </message>
    <message>
        <source>HINT: Left-click in circle to zoom in, right-click to zoom out.</source>
        <translation>TIPP: Linksklick in den Kreis vergrößert, Rechtsklick verkleinert.</translation>
    </message>
    <message>
        <source>HINT: To auto-zoom, hold down mouse button when zooming.</source>
        <translation>TIPP: Zum automatischen Zoomen die Maustaste beim Zoomen gedrückt halten.</translation>
    </message>
    <message>
        <source>HINT: Hold down &lt;Ctrl&gt; key while clicking, to jump directly from level to level!</source>
        <translation>TIPP: Mit gedrückter &lt;Strg&gt;-Taste klicken, um direkt von Ebene zu Ebene zu springen!</translation>
    </message>
    <message>
        <source>HINT: Hold down &lt;Shift&gt; then tap the arrow keys to shift the calendar.</source>
        <translation>TIPP: &lt;Umschalt&gt; gedrückt halten und die Pfeiltasten tippen, um den Kalender zu verschieben.</translation>
    </message>
    <message>
        <source>HINT: Hold down &lt;Shift&gt; then tap &lt;Page Up&gt; or &lt;Page Down&gt; to zoom.</source>
        <translation>TIPP: &lt;Umschalt&gt; gedrückt halten und &lt;Bild auf&gt; oder &lt;Bild ab&gt; tippen, um zu zoomen.</translation>
    </message>
    <message>
        <source>HINT: Underlined title means one or more messages are hidden lower down.</source>
        <translation>TIPP: Ein unterstrichener Titel heißt, dass weiter unten Nachrichten verborgen sind.</translation>
    </message>
    <message>
        <source>HINT: Titles showing the current date and time appear in red.</source>
        <translation>TIPP: Titel, die das aktuelle Datum und die Uhrzeit zeigen, sind rot.</translation>
    </message>
    <message>
        <source>HINT: Read the Help file!  :-)</source>
        <translation>TIPP: Lesen Sie die Hilfe!  :-)</translation>
    </message>
</context>
<context>
    <name>t_ical_commands</name>
    <message>
        <source>iCalendar files (*.ics);;All files (*)</source>
        <translation>iCalendar-Dateien (*.ics);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Export to iCalendar</source>
        <translation>Als iCalendar exportieren</translation>
    </message>
    <message>
        <source>Import from iCalendar</source>
        <translation>Aus iCalendar importieren</translation>
    </message>
    <message>
        <source>Reading %1</source>
        <translation>%1 wird gelesen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>In %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>1 older than the Expiry Days, which the next start would drop anyway</source>
        <translation>1 älter als die Aufbewahrungsdauer (der nächste Start würde ihn ohnehin verwerfen)</translation>
    </message>
    <message numerus="yes">
        <source>%n older than the Expiry Days, which the next start would drop anyway</source>
        <translation>
            <numerusform>%n älter als die Aufbewahrungsdauer (der nächste Start würde ihn ohnehin verwerfen)</numerusform>
            <numerusform>%n älter als die Aufbewahrungsdauer (der nächste Start würde sie ohnehin verwerfen)</numerusform>
        </translation>
    </message>
    <message>
        <source>1 already here with the same text on the same block</source>
        <translation>1 schon vorhanden, mit demselben Text auf demselben Block</translation>
    </message>
    <message numerus="yes">
        <source>%n already here with the same text on the same block</source>
        <translation>
            <numerusform>%n schon vorhanden, mit demselben Text auf demselben Block</numerusform>
            <numerusform>%n schon vorhanden, mit demselben Text auf demselben Block</numerusform>
        </translation>
    </message>
    <message>
        <source>1 without a usable start</source>
        <translation>1 ohne verwendbaren Beginn</translation>
    </message>
    <message numerus="yes">
        <source>%n without a usable start</source>
        <translation>
            <numerusform>%n ohne verwendbaren Beginn</numerusform>
            <numerusform>%n ohne verwendbaren Beginn</numerusform>
        </translation>
    </message>
    <message>
        <source>1 without a summary or a description</source>
        <translation>1 ohne Titel und ohne Beschreibung</translation>
    </message>
    <message numerus="yes">
        <source>%n without a summary or a description</source>
        <translation>
            <numerusform>%n ohne Titel und ohne Beschreibung</numerusform>
            <numerusform>%n ohne Titel und ohne Beschreibung</numerusform>
        </translation>
    </message>
    <message>
        <source>1 repeating, but never in the years the calendar shows</source>
        <translation>1 wiederkehrend, aber nie in den Jahren, die der Kalender zeigt</translation>
    </message>
    <message numerus="yes">
        <source>%n repeating, but never in the years the calendar shows</source>
        <translation>
            <numerusform>%n wiederkehrend, aber nie in den Jahren, die der Kalender zeigt</numerusform>
            <numerusform>%n wiederkehrend, aber nie in den Jahren, die der Kalender zeigt</numerusform>
        </translation>
    </message>
    <message>
        <source>1 repeating event with more than %1 times; only its first %1 are added</source>
        <translation>1 wiederkehrender Termin mit mehr als %1 Wiederholungen; nur seine ersten %1 werden hinzugefügt</translation>
    </message>
    <message numerus="yes">
        <source>%n repeating events with more than %1 times each; only the first %1 of each are added</source>
        <translation>
            <numerusform>%n wiederkehrender Termin mit mehr als %1 Wiederholungen; nur seine ersten %1 werden hinzugefügt</numerusform>
            <numerusform>%n wiederkehrende Termine mit jeweils mehr als %1 Wiederholungen; nur die ersten %1 von jedem werden hinzugefügt</numerusform>
        </translation>
    </message>
    <message>
        <source>1 repeating by a rule the calendar cannot follow (every second or minute, or on a day that never comes); only its own time is added</source>
        <translation>1 wiederkehrend nach einer Regel, der der Kalender nicht folgen kann (jede Sekunde oder Minute oder an einem Tag, den es nie gibt); nur sein eigener Termin wird hinzugefügt</translation>
    </message>
    <message numerus="yes">
        <source>%n repeating by rules the calendar cannot follow (every second or minute, or on a day that never comes); only their own times are added</source>
        <translation>
            <numerusform>%n wiederkehrend nach einer Regel, der der Kalender nicht folgen kann (jede Sekunde oder Minute oder an einem Tag, den es nie gibt); nur sein eigener Termin wird hinzugefügt</numerusform>
            <numerusform>%n wiederkehrend nach Regeln, denen der Kalender nicht folgen kann (jede Sekunde oder Minute oder an einem Tag, den es nie gibt); nur ihre eigenen Termine werden hinzugefügt</numerusform>
        </translation>
    </message>
    <message>
        <source>1 repeating in a way that takes too long to work out; only the times found are added</source>
        <translation>1 wiederkehrend auf eine Art, die zu lange zu berechnen ist; nur die gefundenen Termine werden hinzugefügt</translation>
    </message>
    <message numerus="yes">
        <source>%n repeating in ways that take too long to work out; only the times found are added</source>
        <translation>
            <numerusform>%n wiederkehrend auf eine Art, die zu lange zu berechnen ist; nur die gefundenen Termine werden hinzugefügt</numerusform>
            <numerusform>%n wiederkehrend auf Arten, die zu lange zu berechnen sind; nur die gefundenen Termine werden hinzugefügt</numerusform>
        </translation>
    </message>
    <message>
        <source>1 event inside another part of the file than the calendar</source>
        <translation>1 Termin in einem anderen Teil der Datei als dem Kalender</translation>
    </message>
    <message numerus="yes">
        <source>%n events inside other parts of the file than the calendar</source>
        <translation>
            <numerusform>%n Termin in einem anderen Teil der Datei als dem Kalender</numerusform>
            <numerusform>%n Termine in anderen Teilen der Datei als dem Kalender</numerusform>
        </translation>
    </message>
    <message>
        <source>1 event shortened or lengthened to its block (a quarter-hour or an hour)</source>
        <translation>1 Termin auf seinen Block gekürzt oder verlängert (eine Viertelstunde oder eine Stunde)</translation>
    </message>
    <message numerus="yes">
        <source>%n events shortened or lengthened to their blocks (a quarter-hour or an hour)</source>
        <translation>
            <numerusform>%n Termin auf seinen Block gekürzt oder verlängert (eine Viertelstunde oder eine Stunde)</numerusform>
            <numerusform>%n Termine auf ihre Blöcke gekürzt oder verlängert (eine Viertelstunde oder eine Stunde)</numerusform>
        </translation>
    </message>
    <message>
        <source>1 event of several days, kept on its first day</source>
        <translation>1 mehrtägiger Termin, an seinem ersten Tag eingetragen</translation>
    </message>
    <message numerus="yes">
        <source>%n events of several days, kept on their first day</source>
        <translation>
            <numerusform>%n mehrtägiger Termin, an seinem ersten Tag eingetragen</numerusform>
            <numerusform>%n mehrtägige Termine, jeweils an ihrem ersten Tag eingetragen</numerusform>
        </translation>
    </message>
    <message>
        <source>1 description left out</source>
        <translation>1 Beschreibung weggelassen</translation>
    </message>
    <message numerus="yes">
        <source>%n descriptions left out</source>
        <translation>
            <numerusform>%n Beschreibung weggelassen</numerusform>
            <numerusform>%n Beschreibungen weggelassen</numerusform>
        </translation>
    </message>
    <message>
        <source>1 location left out</source>
        <translation>1 Ort weggelassen</translation>
    </message>
    <message numerus="yes">
        <source>%n locations left out</source>
        <translation>
            <numerusform>%n Ort weggelassen</numerusform>
            <numerusform>%n Orte weggelassen</numerusform>
        </translation>
    </message>
    <message>
        <source>1 list of attendees left out</source>
        <translation>1 Teilnehmerliste weggelassen</translation>
    </message>
    <message numerus="yes">
        <source>%n lists of attendees left out</source>
        <translation>
            <numerusform>%n Teilnehmerliste weggelassen</numerusform>
            <numerusform>%n Teilnehmerlisten weggelassen</numerusform>
        </translation>
    </message>
    <message>
        <source>1 event in a time zone the calendar does not know, read as local time</source>
        <translation>1 Termin in einer Zeitzone, die der Kalender nicht kennt, als Ortszeit gelesen</translation>
    </message>
    <message numerus="yes">
        <source>%n events in time zones the calendar does not know, read as local time</source>
        <translation>
            <numerusform>%n Termin in einer Zeitzone, die der Kalender nicht kennt, als Ortszeit gelesen</numerusform>
            <numerusform>%n Termine in Zeitzonen, die der Kalender nicht kennt, als Ortszeit gelesen</numerusform>
        </translation>
    </message>
    <message>
        <source>1 message shares its block with another</source>
        <translation>1 Nachricht teilt ihren Block mit einer anderen</translation>
    </message>
    <message numerus="yes">
        <source>%n messages share their block with another</source>
        <translation>
            <numerusform>%n Nachricht teilt ihren Block mit einer anderen</numerusform>
            <numerusform>%n Nachrichten teilen ihren Block mit einer anderen</numerusform>
        </translation>
    </message>
    <message>
        <source>Add 1 message from &quot;%1&quot;?</source>
        <translation>1 Nachricht aus „%1“ hinzufügen?</translation>
    </message>
    <message numerus="yes">
        <source>Add %n messages from &quot;%1&quot;?</source>
        <translation>
            <numerusform>%n Nachricht aus „%1“ hinzufügen?</numerusform>
            <numerusform>%n Nachrichten aus „%1“ hinzufügen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Changed to fit the calendar:</source>
        <translation>An den Kalender angepasst:</translation>
    </message>
    <message>
        <source>Skipped (%1):</source>
        <translation>Übersprungen (%1):</translation>
    </message>
    <message>
        <source>Exported 1 message to &quot;%1&quot;.</source>
        <translation>1 Nachricht nach „%1“ exportiert.</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n messages to &quot;%1&quot;.</source>
        <translation>
            <numerusform>%n Nachricht nach „%1“ exportiert.</numerusform>
            <numerusform>%n Nachrichten nach „%1“ exportiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 message was left out: an empty text, or a block that is no date of the calendar.</source>
        <translation>1 Nachricht wurde ausgelassen: ein leerer Text oder ein Block, der kein Datum des Kalenders ist.</translation>
    </message>
    <message numerus="yes">
        <source>%n messages were left out: an empty text, or a block that is no date of the calendar.</source>
        <translation>
            <numerusform>%n Nachricht wurde ausgelassen: ein leerer Text oder ein Block, der kein Datum des Kalenders ist.</numerusform>
            <numerusform>%n Nachrichten wurden ausgelassen: ein leerer Text oder ein Block, der kein Datum des Kalenders ist.</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing to add from &quot;%1&quot;.</source>
        <translation>Aus „%1“ gibt es nichts hinzuzufügen.</translation>
    </message>
    <message>
        <source>Skipped:</source>
        <translation>Übersprungen:</translation>
    </message>
    <message>
        <source>1 alarm left out (reminders come from Options &gt; Reminders)</source>
        <translation>1 Alarm weggelassen (Erinnerungen kommen aus Optionen &gt; Erinnerungen)</translation>
    </message>
    <message numerus="yes">
        <source>%n alarms left out (reminders come from Options &gt; Reminders)</source>
        <translation>
            <numerusform>%n Alarm weggelassen (Erinnerungen kommen aus Optionen &gt; Erinnerungen)</numerusform>
            <numerusform>%n Alarme weggelassen (Erinnerungen kommen aus Optionen &gt; Erinnerungen)</numerusform>
        </translation>
    </message>
    <message>
        <source>Each Occurrence as a &amp;Message</source>
        <translation>Jedes Vorkommen als &amp;Nachricht</translation>
    </message>
    <message>
        <source>1 event held already in this version or a newer one</source>
        <translation>1 Termin schon in dieser oder einer neueren Fassung vorhanden</translation>
    </message>
    <message numerus="yes">
        <source>%n events held already in these versions or newer ones</source>
        <translation>
            <numerusform>%n Termin schon in dieser oder einer neueren Fassung vorhanden</numerusform>
            <numerusform>%n Termine schon in diesen oder neueren Fassungen vorhanden</numerusform>
        </translation>
    </message>
    <message>
        <source>1 cancellation of an event that is not here</source>
        <translation>1 Absage eines Termins, der nicht vorhanden ist</translation>
    </message>
    <message numerus="yes">
        <source>%n cancellations of events that are not here</source>
        <translation>
            <numerusform>%n Absage eines Termins, der nicht vorhanden ist</numerusform>
            <numerusform>%n Absagen von Terminen, die nicht vorhanden sind</numerusform>
        </translation>
    </message>
    <message>
        <source>1 message</source>
        <translation>1 Nachricht</translation>
    </message>
    <message numerus="yes">
        <source>%n messages</source>
        <translation>
            <numerusform>%n Nachricht</numerusform>
            <numerusform>%n Nachrichten</numerusform>
        </translation>
    </message>
    <message>
        <source>1 event that repeats, lasts or is an invitation</source>
        <translation>1 Termin, der sich wiederholt, länger dauert oder eine Einladung ist</translation>
    </message>
    <message numerus="yes">
        <source>%n events that repeat, last or are invitations</source>
        <translation>
            <numerusform>%n Termin, der sich wiederholt, länger dauert oder eine Einladung ist</numerusform>
            <numerusform>%n Termine, die sich wiederholen, länger dauern oder Einladungen sind</numerusform>
        </translation>
    </message>
    <message>
        <source>Add %1 and %2 from &quot;%3&quot;?</source>
        <translation>%1 und %2 aus „%3“ hinzufügen?</translation>
    </message>
    <message>
        <source>Each event is kept whole, as one event with its rule, its times and everything else it carries.</source>
        <translation>Jeder Termin wird ganz behalten, als ein Termin mit seiner Regel, seinen Zeiten und allem anderen, was er mitbringt.</translation>
    </message>
    <message>
        <source>1 event held is replaced by a newer version</source>
        <translation>1 vorhandener Termin wird durch eine neuere Fassung ersetzt</translation>
    </message>
    <message numerus="yes">
        <source>%n events held are replaced by newer versions</source>
        <translation>
            <numerusform>%n vorhandener Termin wird durch eine neuere Fassung ersetzt</numerusform>
            <numerusform>%n vorhandene Termine werden durch neuere Fassungen ersetzt</numerusform>
        </translation>
    </message>
    <message>
        <source>1 event or occurrence is cancelled and taken away</source>
        <translation>1 Termin oder Vorkommen wird abgesagt und entfernt</translation>
    </message>
    <message numerus="yes">
        <source>%n events or occurrences are cancelled and taken away</source>
        <translation>
            <numerusform>%n Termin oder Vorkommen wird abgesagt und entfernt</numerusform>
            <numerusform>%n Termine oder Vorkommen werden abgesagt und entfernt</numerusform>
        </translation>
    </message>
    <message>
        <source>Invitations:</source>
        <translation>Einladungen:</translation>
    </message>
    <message>
        <source>1 event went with them, as it is kept.</source>
        <translation>1 Termin ging mit, so wie er gehalten wird.</translation>
    </message>
    <message numerus="yes">
        <source>%n events went with them, each as it is kept.</source>
        <translation>
            <numerusform>%n Termin ging mit, so wie er gehalten wird.</numerusform>
            <numerusform>%n Termine gingen mit, jeder so, wie er gehalten wird.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>t_ical_plan_job</name>
    <message>
        <source>There is not enough memory to import &quot;%1&quot;.</source>
        <translation>Für den Import von „%1“ reicht der Speicher nicht.</translation>
    </message>
    <message>
        <source>Unable to start the import of &quot;%1&quot;: %2.</source>
        <translation>Der Import von „%1“ kann nicht beginnen: %2.</translation>
    </message>
    <message>
        <source>The import of &quot;%1&quot; sent what it could not have sent.</source>
        <translation>Der Import von „%1“ hat etwas gesendet, das er nicht senden konnte.</translation>
    </message>
    <message>
        <source>The import of &quot;%1&quot; ended before it was done (signal %2).</source>
        <translation>Der Import von „%1“ endete, bevor er fertig war (Signal %2).</translation>
    </message>
    <message>
        <source>The import of &quot;%1&quot; ended before it was done (exit status %2).</source>
        <translation>Der Import von „%1“ endete, bevor er fertig war (Exit-Status %2).</translation>
    </message>
    <message>
        <source>The import of &quot;%1&quot; was cancelled.</source>
        <translation>Der Import von „%1“ wurde abgebrochen.</translation>
    </message>
</context>
<context>
    <name>t_ical_reader</name>
    <message>
        <source>&quot;%1&quot; cannot be read: %2.</source>
        <translation>„%1“ kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an iCalendar file.</source>
        <translation>„%1“ ist keine iCalendar-Datei.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: line %2 is not valid iCalendar (%3).</source>
        <translation>„%1“ kann nicht gelesen werden: Zeile %2 ist kein gültiges iCalendar (%3).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: it ends at line %2 in the middle of a calendar.</source>
        <translation>„%1“ kann nicht gelesen werden: Die Datei endet in Zeile %2 mitten in einem Kalender.</translation>
    </message>
</context>
<context>
    <name>t_ini_file</name>
    <message>
        <source>Unable to write to %1</source>
        <translation>In %1 kann nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>t_input_file</name>
    <message>
        <source>File access denied (a named pipe is not a regular file)</source>
        <translation>Dateizugriff verweigert (eine benannte Pipe ist keine reguläre Datei)</translation>
    </message>
    <message>
        <source>File access denied (a character device is not a regular file)</source>
        <translation>Dateizugriff verweigert (ein zeichenorientiertes Gerät ist keine reguläre Datei)</translation>
    </message>
    <message>
        <source>File access denied (a block device is not a regular file)</source>
        <translation>Dateizugriff verweigert (ein blockorientiertes Gerät ist keine reguläre Datei)</translation>
    </message>
    <message>
        <source>File access denied (a socket is not a regular file)</source>
        <translation>Dateizugriff verweigert (ein Socket ist keine reguläre Datei)</translation>
    </message>
    <message>
        <source>File access denied (a special file is not a regular file)</source>
        <translation>Dateizugriff verweigert (eine Spezialdatei ist keine reguläre Datei)</translation>
    </message>
    <message>
        <source>File access denied (a symbolic link, which is not followed)</source>
        <translation>Dateizugriff verweigert (eine symbolische Verknüpfung, der nicht gefolgt wird)</translation>
    </message>
</context>
<context>
    <name>t_joining_marks</name>
    <message>
        <source>Its first line is not &quot;%1&quot;, so it is not a file of the marks of imported messages</source>
        <translation>Ihre erste Zeile ist nicht „%1“, also ist sie keine Datei mit den Markierungen importierter Nachrichten</translation>
    </message>
    <message>
        <source>It is empty, so it is not a file of the marks of imported messages</source>
        <translation>Sie ist leer, also ist sie keine Datei mit den Markierungen importierter Nachrichten</translation>
    </message>
    <message>
        <source>There is not enough memory for them</source>
        <translation>Dafür ist nicht genug Speicher frei</translation>
    </message>
    <message>
        <source>It holds %1 MiB, more than the %2 MiB that the marks of the largest data file can take, so it is not a file of the marks of imported messages</source>
        <translation>Sie ist %1 MiB groß, mehr als die %2 MiB, die die Markierungen der größten Datendatei einnehmen können, also ist sie keine Datei mit den Markierungen importierter Nachrichten</translation>
    </message>
    <message>
        <source>There is not enough memory to read it</source>
        <translation>Zum Lesen ist nicht genug Speicher frei</translation>
    </message>
</context>
<context>
    <name>t_message_edit</name>
    <message>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>Message for %1</source>
        <translation>Nachricht für %1</translation>
    </message>
</context>
<context>
    <name>t_message_history</name>
    <message>
        <source>Entry &quot;%1&quot;</source>
        <translation>Eintrag „%1“</translation>
    </message>
    <message>
        <source>Delete &quot;%1&quot;</source>
        <translation>Löschen von „%1“</translation>
    </message>
    <message>
        <source>Import of 1 Message</source>
        <translation>Import von 1 Nachricht</translation>
    </message>
    <message numerus="yes">
        <source>Import of %n Messages</source>
        <translation>
            <numerusform>Import von %n Nachricht</numerusform>
            <numerusform>Import von %n Nachrichten</numerusform>
        </translation>
    </message>
    <message>
        <source>Move &quot;%1&quot;</source>
        <translation>Verschieben von „%1“</translation>
    </message>
    <message numerus="yes">
        <source>Move of %n Messages</source>
        <translation>
            <numerusform>Verschieben von %n Nachricht</numerusform>
            <numerusform>Verschieben von %n Nachrichten</numerusform>
        </translation>
    </message>
    <message>
        <source>Change &quot;%1&quot;</source>
        <translation>Ändern von „%1“</translation>
    </message>
    <message>
        <source>Import of 1 Event</source>
        <translation>Import von 1 Termin</translation>
    </message>
    <message numerus="yes">
        <source>Import of %n Events</source>
        <translation>
            <numerusform>Import von %n Termin</numerusform>
            <numerusform>Import von %n Terminen</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 and 1 Event</source>
        <translation>%1 und 1 Termin</translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n Events</source>
        <translation>
            <numerusform>%1 und %n Termin</numerusform>
            <numerusform>%1 und %n Terminen</numerusform>
        </translation>
    </message>
    <message>
        <source>Sync: %1 received</source>
        <translation>Synchronisation: %1 empfangen</translation>
    </message>
</context>
<context>
    <name>t_message_log</name>
    <message>
        <source>This block is not a real date; nothing was stored.</source>
        <translation>Dieser Block ist kein echtes Datum; es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>There is no block at the centre; nothing was stored.</source>
        <translation>In der Mitte ist kein Block; es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>A message cannot hold a line break; nothing was stored.</source>
        <translation>Eine Nachricht kann keinen Zeilenumbruch enthalten; es wurde nichts gespeichert.</translation>
    </message>
</context>
<context>
    <name>t_message_store</name>
    <message>
        <source>Messages entered now will be saved to &quot;%1&quot;.</source>
        <translation>Jetzt eingegebene Nachrichten werden in „%1“ gespeichert.</translation>
    </message>
    <message>
        <source>This message would make &quot;%1&quot; larger than %2 MiB, the largest data file the program loads; nothing was added.</source>
        <translation>Diese Nachricht würde „%1“ größer als %2 MiB machen, die größte Datendatei, die das Programm lädt; es wurde nichts hinzugefügt.</translation>
    </message>
    <message numerus="yes">
        <source>These %n messages would make &quot;%1&quot; larger than %2 MiB, the largest data file the program loads; nothing was added.</source>
        <translation>
            <numerusform>Diese %n Nachricht würde „%1“ größer als %2 MiB machen, die größte Datendatei, die das Programm lädt; es wurde nichts hinzugefügt.</numerusform>
            <numerusform>Diese %n Nachrichten würden „%1“ größer als %2 MiB machen, die größte Datendatei, die das Programm lädt; es wurde nichts hinzugefügt.</numerusform>
        </translation>
    </message>
    <message>
        <source>That block has begun already; a message moves only to a block still to come. Nothing was moved.</source>
        <translation>Dieser Block hat schon begonnen; eine Nachricht lässt sich nur in einen Block verschieben, der noch kommt. Es wurde nichts verschoben.</translation>
    </message>
    <message>
        <source>Its events are not shown, and the file is left as it is. Events made now will be saved to &quot;%1&quot;.</source>
        <translation>Seine Termine werden nicht gezeigt, und die Datei bleibt, wie sie ist. Jetzt angelegte Termine werden in „%1“ gespeichert.</translation>
    </message>
    <message>
        <source>1 event in &quot;%1&quot; cannot be shown (%2). It stays in the file as it is.</source>
        <translation>1 Termin in „%1“ kann nicht gezeigt werden (%2). Er bleibt in der Datei, wie er ist.</translation>
    </message>
    <message numerus="yes">
        <source>%n events in &quot;%1&quot; cannot be shown (%2). They stay in the file as they are.</source>
        <translation>
            <numerusform>%n Termin in „%1“ kann nicht gezeigt werden (%2). Er bleibt in der Datei, wie er ist.</numerusform>
            <numerusform>%n Termine in „%1“ können nicht gezeigt werden (%2). Sie bleiben in der Datei, wie sie sind.</numerusform>
        </translation>
    </message>
    <message>
        <source>An event needs a text; nothing was stored.</source>
        <translation>Ein Termin braucht einen Text; es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>This event is gone; nothing was changed.</source>
        <translation>Dieser Termin ist nicht mehr da; es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>This event is gone; nothing was deleted.</source>
        <translation>Dieser Termin ist nicht mehr da; es wurde nichts gelöscht.</translation>
    </message>
    <message>
        <source>That message belongs to the server&apos;s calendar (an event that repeats or lasts longer than the block): move or change it there. Nothing was moved.</source>
        <translation>Diese Nachricht gehört zum Kalender des Servers (ein Termin, der sich wiederholt oder länger als der Block dauert): Verschieben oder ändern Sie sie dort. Nichts wurde verschoben.</translation>
    </message>
    <message>
        <source>%1. The next save moves it to &quot;%2&quot;, so that nothing is written over it. Blocks that several imported or synced events share show only their last message until they are imported again.</source>
        <translation>%1. Das nächste Speichern verschiebt sie nach „%2“, damit nichts überschrieben wird. Blöcke, die sich mehrere importierte oder synchronisierte Termine teilen, zeigen nur ihre letzte Nachricht, bis sie erneut importiert werden.</translation>
    </message>
</context>
<context>
    <name>t_ok_cancel_box</name>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>t_password_source</name>
    <message>
        <source>the &quot;Password Command&quot; is empty</source>
        <translation>der &quot;Password Command&quot; ist leer</translation>
    </message>
    <message>
        <source>the &quot;Password Command&quot; (%1) printed no password</source>
        <translation>der &quot;Password Command&quot; (%1) hat kein Passwort ausgegeben</translation>
    </message>
    <message>
        <source>the &quot;Password Command&quot; (%1) cannot be started</source>
        <translation>der &quot;Password Command&quot; (%1) kann nicht gestartet werden</translation>
    </message>
    <message>
        <source>the &quot;Password Command&quot; (%1) failed</source>
        <translation>der &quot;Password Command&quot; (%1) ist gescheitert</translation>
    </message>
    <message>
        <source>the &quot;Password Command&quot; (%1) did not end within a minute</source>
        <translation>der &quot;Password Command&quot; (%1) ist nicht innerhalb einer Minute fertig geworden</translation>
    </message>
    <message>
        <source>no password is kept for this server; enter it under Options &gt; Calendar Server</source>
        <translation>für diesen Server ist kein Passwort hinterlegt; geben Sie es unter Optionen &gt; Kalenderserver ein</translation>
    </message>
    <message>
        <source>the desktop&apos;s secret service did not answer (%1)</source>
        <translation>die Passwortverwaltung der Arbeitsumgebung hat nicht geantwortet (%1)</translation>
    </message>
    <message>
        <source>the desktop&apos;s secret service did not keep the password (%1)</source>
        <translation>die Passwortverwaltung der Arbeitsumgebung hat das Passwort nicht gespeichert (%1)</translation>
    </message>
    <message>
        <source>the &quot;Password Command&quot; (%1) printed more than %2 KiB; a password is its first line</source>
        <translation>der &quot;Password Command&quot; (%1) hat mehr als %2 KiB ausgegeben; ein Passwort ist seine erste Zeile</translation>
    </message>
    <message>
        <source>no session bus runs on this desktop, so no secret service can keep the password</source>
        <translation>auf diesem Desktop läuft kein Sitzungsbus, also kann keine Passwortverwaltung das Passwort aufbewahren</translation>
    </message>
    <message>
        <source>no secret service (GNOME Keyring, KWallet) runs on this desktop to keep the password</source>
        <translation>auf diesem Desktop läuft keine Passwortverwaltung (GNOME Keyring, KWallet), die das Passwort aufbewahren könnte</translation>
    </message>
</context>
<context>
    <name>t_print_commands</name>
    <message>
        <source>Unable to print to the printer &quot;%1&quot;.</source>
        <translation>Auf dem Drucker „%1“ kann nicht gedruckt werden.</translation>
    </message>
    <message>
        <source>Unable to print to &quot;%1&quot;.</source>
        <translation>In „%1“ kann nicht gedruckt werden.</translation>
    </message>
</context>
<context>
    <name>t_program_files</name>
    <message>
        <source>Vellamoor cannot find a folder for your files: neither XDG_DATA_HOME nor HOME names one, and your account has no home folder.</source>
        <translation>Vellamoor findet keinen Ordner für Ihre Dateien: Weder XDG_DATA_HOME noch HOME nennt einen, und Ihr Benutzerkonto hat keinen persönlichen Ordner.</translation>
    </message>
    <message>
        <source>Cannot make the folder &quot;%1&quot; for your files: %2</source>
        <translation>Der Ordner „%1“ für Ihre Dateien kann nicht angelegt werden: %2</translation>
    </message>
</context>
<context>
    <name>t_program_location</name>
    <message>
        <source>not an absolute path</source>
        <translation>kein absoluter Pfad</translation>
    </message>
</context>
<context>
    <name>t_program_lock</name>
    <message>
        <source>is a symbolic link</source>
        <translation>ist ein symbolischer Link</translation>
    </message>
    <message>
        <source>is a folder</source>
        <translation>ist ein Ordner</translation>
    </message>
    <message>
        <source>is a named pipe</source>
        <translation>ist eine benannte Pipe</translation>
    </message>
    <message>
        <source>is a socket</source>
        <translation>ist ein Socket</translation>
    </message>
    <message>
        <source>is a device</source>
        <translation>ist ein Gerät</translation>
    </message>
    <message>
        <source>is no regular file</source>
        <translation>ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>belongs to another user</source>
        <translation>gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>has more than one name</source>
        <translation>hat mehr als einen Namen</translation>
    </message>
    <message>
        <source>holds something other than a process number</source>
        <translation>enthält etwas anderes als eine Prozessnummer</translation>
    </message>
    <message>
        <source>The lock file &quot;%1&quot; %2, so it is not one that Vellamoor made. It was left as it is and nothing was done: remove it if no copy of Vellamoor runs on these files, then start again.</source>
        <translation>Die Sperrdatei „%1“ %2, also hat Vellamoor sie nicht angelegt. Sie wurde so gelassen, wie sie ist, und es wurde nichts getan: Entfernen Sie sie, wenn kein Exemplar von Vellamoor mit diesen Dateien läuft, und starten Sie dann erneut.</translation>
    </message>
    <message>
        <source>cannot be examined (%1)</source>
        <translation>kann nicht untersucht werden (%1)</translation>
    </message>
    <message>
        <source>cannot be read (%1)</source>
        <translation>kann nicht gelesen werden (%1)</translation>
    </message>
</context>
<context>
    <name>t_program_run</name>
    <message>
        <source>

The messages are still in memory. Saving is tried again every few seconds, after the next change and when Vellamoor closes.</source>
        <translation>

Die Nachrichten sind noch im Speicher. Das Speichern wird alle paar Sekunden, nach der nächsten Änderung und beim Schließen von Vellamoor erneut versucht.</translation>
    </message>
    <message>
        <source>the messages could not be saved to %1; they are in %2</source>
        <translation>die Nachrichten konnten nicht in %1 gespeichert werden; sie stehen in %2</translation>
    </message>
    <message>
        <source>the messages could not be saved to %1 or beside it (%2); they are in %3</source>
        <translation>die Nachrichten konnten weder in %1 noch daneben gespeichert werden (%2); sie stehen in %3</translation>
    </message>
    <message>
        <source>the messages could not be saved anywhere (%1); these are the lines of %2:</source>
        <translation>die Nachrichten konnten nirgends gespeichert werden (%1); dies sind die Zeilen von %2:</translation>
    </message>
    <message>
        <source>%1 could not be read at the start, so nothing is synced until Vellamoor starts with it readable</source>
        <translation>%1 konnte beim Start nicht gelesen werden, daher wird nichts synchronisiert, bis Vellamoor mit lesbarer Datei startet</translation>
    </message>
</context>
<context>
    <name>t_repeat_panel</name>
    <message>
        <source>Once</source>
        <translation>Einmal</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Täglich</translation>
    </message>
    <message>
        <source>Every weekday</source>
        <translation>Jeden Werktag</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Wöchentlich</translation>
    </message>
    <message>
        <source>Every two weeks</source>
        <translation>Alle zwei Wochen</translation>
    </message>
    <message>
        <source>Monthly on day %1</source>
        <translation>Monatlich am %1.</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Monatlich</translation>
    </message>
    <message>
        <source>first</source>
        <translation>ersten</translation>
    </message>
    <message>
        <source>second</source>
        <translation>zweiten</translation>
    </message>
    <message>
        <source>third</source>
        <translation>dritten</translation>
    </message>
    <message>
        <source>fourth</source>
        <translation>vierten</translation>
    </message>
    <message>
        <source>Monthly on the %1 %2</source>
        <translation>Monatlich am %1 %2</translation>
    </message>
    <message>
        <source>last</source>
        <translation>letzten</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>Jährlich</translation>
    </message>
    <message>
        <source>Its own rule</source>
        <translation>Eigene Regel</translation>
    </message>
    <message>
        <source> year</source>
        <translation> Jahr</translation>
    </message>
    <message>
        <source> years</source>
        <translation> Jahre</translation>
    </message>
    <message>
        <source> month</source>
        <translation> Monat</translation>
    </message>
    <message>
        <source> months</source>
        <translation> Monate</translation>
    </message>
    <message>
        <source> hour</source>
        <translation> Stunde</translation>
    </message>
    <message>
        <source> hours</source>
        <translation> Stunden</translation>
    </message>
    <message>
        <source> quarter-hour</source>
        <translation> Viertelstunde</translation>
    </message>
    <message>
        <source> quarter-hours</source>
        <translation> Viertelstunden</translation>
    </message>
    <message>
        <source> day</source>
        <translation> Tag</translation>
    </message>
    <message>
        <source> days</source>
        <translation> Tage</translation>
    </message>
    <message>
        <source>How a text entered in the line above repeats (Ctrl+Shift+R)</source>
        <translation>Wie sich ein in der Zeile darüber eingegebener Text wiederholt (Strg+Umschalt+R)</translation>
    </message>
    <message>
        <source>How long it lasts, in blocks of the size entered on (Ctrl+Shift+L)</source>
        <translation>Wie lange er dauert, in Blöcken der Größe, auf der er eingegeben wird (Strg+Umschalt+L)</translation>
    </message>
    <message>
        <source>No end</source>
        <translation>Ohne Ende</translation>
    </message>
    <message>
        <source>Until</source>
        <translation>Bis</translation>
    </message>
    <message>
        <source>Times</source>
        <translation>Mal</translation>
    </message>
    <message>
        <source>Where the repetition ends (Ctrl+Shift+E)</source>
        <translation>Wo die Wiederholung endet (Strg+Umschalt+E)</translation>
    </message>
    <message>
        <source>The last day an occurrence may fall on</source>
        <translation>Der letzte Tag, auf den ein Vorkommen fallen darf</translation>
    </message>
    <message>
        <source>How many times it occurs, the first one included</source>
        <translation>Wie oft er vorkommt, das erste Mal mitgezählt</translation>
    </message>
</context>
<context>
    <name>t_run_sync</name>
    <message>
        <source>Syncing...</source>
        <translation>Wird synchronisiert …</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret service keeps no password for %1. Enter it; once the server takes it, the secret service keeps it.</source>
        <translation>Die Passwortverwaltung der Arbeitsumgebung hat kein Passwort für %1. Geben Sie es ein; sobald der Server es annimmt, bewahrt die Passwortverwaltung es auf.</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret service does not answer, so the password for %1 cannot be kept. Enter it; Vellamoor uses it until it ends and asks for it again at the next start.</source>
        <translation>Die Passwortverwaltung der Arbeitsumgebung antwortet nicht, daher kann das Passwort für %1 nicht aufbewahrt werden. Geben Sie es ein; Vellamoor verwendet es, bis es endet, und fragt beim nächsten Start erneut danach.</translation>
    </message>
    <message>
        <source>Sync off: no password given (File &gt; Sync Now asks again)</source>
        <translation>Synchronisation aus: kein Passwort angegeben (Datei &gt; Jetzt synchronisieren fragt erneut)</translation>
    </message>
    <message>
        <source>Synced %1</source>
        <translation>Synchronisiert um %1</translation>
    </message>
    <message>
        <source>The server refused the password for %1. Enter it again.</source>
        <translation>Der Server hat das Passwort für %1 abgelehnt. Geben Sie es erneut ein.</translation>
    </message>
    <message>
        <source>Sync failed: %1</source>
        <translation>Synchronisation gescheitert: %1</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 auf %2</translation>
    </message>
    <message>
        <source>Sync off: %1</source>
        <translation>Synchronisation aus: %1</translation>
    </message>
    <message>
        <source>Sync held: %1</source>
        <translation>Synchronisation angehalten: %1</translation>
    </message>
    <message>
        <source>delete %1 of the %2 synced messages here</source>
        <translation>%1 der %2 synchronisierten Nachrichten hier löschen</translation>
    </message>
    <message>
        <source>delete %1 of the %2 events on the server</source>
        <translation>%1 der %2 Termine auf dem Server löschen</translation>
    </message>
    <message>
        <source>Syncing with the calendar &quot;%1&quot; would %2 at once. That happens when one side was emptied or replaced, or when the other device deleted them.

Sync and make these deletions?</source>
        <translation>Die Synchronisation mit dem Kalender „%1“ würde auf einmal %2. Das geschieht, wenn eine Seite geleert oder ersetzt wurde oder das andere Gerät sie gelöscht hat.

Synchronisieren und diese Löschungen ausführen?</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <comment>both deletions</comment>
        <translation>%1 und %2</translation>
    </message>
</context>
<context>
    <name>t_safe_write</name>
    <message>
        <source>File access denied</source>
        <translation>Dateizugriff verweigert</translation>
    </message>
</context>
<context>
    <name>t_series_question</name>
    <message>
        <source>&quot;%1&quot; repeats. Delete which of its occurrences?</source>
        <translation>„%1“ wiederholt sich. Welche seiner Vorkommen löschen?</translation>
    </message>
    <message>
        <source>&quot;%1&quot; repeats. Change which of its occurrences?</source>
        <translation>„%1“ wiederholt sich. Welche seiner Vorkommen ändern?</translation>
    </message>
    <message>
        <source>&amp;Only This One</source>
        <translation>&amp;Nur dieses</translation>
    </message>
    <message>
        <source>This and &amp;Following</source>
        <translation>Dieses und &amp;folgende</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>A&amp;lle</translation>
    </message>
</context>
<context>
    <name>t_sync_engine</name>
    <message>
        <source>Synced with %1: %2 received, %3 sent, 1 conflict</source>
        <translation>Mit %1 synchronisiert: %2 empfangen, %3 gesendet, 1 Konflikt</translation>
    </message>
    <message numerus="yes">
        <source>Synced with %1: %2 received, %3 sent, %n conflicts</source>
        <translation>
            <numerusform>Mit %1 synchronisiert: %2 empfangen, %3 gesendet, %n Konflikt</numerusform>
            <numerusform>Mit %1 synchronisiert: %2 empfangen, %3 gesendet, %n Konflikte</numerusform>
        </translation>
    </message>
    <message>
        <source>%1; it is made afresh from the server&apos;s events and the messages, and nothing is deleted</source>
        <translation>%1; er wird aus den Terminen des Servers und den Nachrichten neu aufgebaut, und nichts wird gelöscht</translation>
    </message>
    <message>
        <source>the server has no calendar named &quot;%1&quot;</source>
        <translation>der Server hat keinen Kalender namens „%1“</translation>
    </message>
    <message>
        <source>the server has no calendar named &quot;%1&quot; (it has %2)</source>
        <translation>der Server hat keinen Kalender namens „%1“ (er hat %2)</translation>
    </message>
    <message>
        <source>The server&apos;s event %1 cannot be read (%2); it is left as it is</source>
        <translation>Der Termin %1 des Servers kann nicht gelesen werden (%2); er bleibt, wie er ist</translation>
    </message>
    <message>
        <source>The server&apos;s copy of %1 changed during this sync; the next sync keeps both</source>
        <translation>Die Kopie von %1 auf dem Server hat sich während dieser Synchronisation geändert; die nächste Synchronisation behält beide</translation>
    </message>
    <message>
        <source>The log could not be written: %1</source>
        <translation>Das Protokoll konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>In %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The server named 1 item outside the calendar (%1); it was left alone</source>
        <translation>Der Server nannte 1 Eintrag außerhalb des Kalenders (%1); er wurde nicht angerührt</translation>
    </message>
    <message numerus="yes">
        <source>The server named %n items outside the calendar (%1); they were left alone</source>
        <translation>
            <numerusform>Der Server nannte %n Eintrag außerhalb des Kalenders (%1); er wurde nicht angerührt</numerusform>
            <numerusform>Der Server nannte %n Einträge außerhalb des Kalenders (%1); sie wurden nicht angerührt</numerusform>
        </translation>
    </message>
    <message>
        <source>the sync would delete %1 of the %2 synced messages here, so it did nothing; it goes ahead once the removals are confirmed</source>
        <translation>die Synchronisation würde %1 der %2 synchronisierten Nachrichten hier löschen und hat deshalb nichts getan; sie läuft, sobald die Löschungen bestätigt sind</translation>
    </message>
    <message>
        <source>the sync would delete %1 of the %2 events of &quot;%3&quot; on the server, so it did nothing; it goes ahead once the removals are confirmed</source>
        <translation>die Synchronisation würde %1 der %2 Termine von „%3“ auf dem Server löschen und hat deshalb nichts getan; sie läuft, sobald die Löschungen bestätigt sind</translation>
    </message>
    <message>
        <source>the sync would delete %1 of the %2 synced messages here and %3 of the %4 events of &quot;%5&quot; on the server, so it did nothing; it goes ahead once the removals are confirmed</source>
        <translation>die Synchronisation würde %1 der %2 synchronisierten Nachrichten hier und %3 der %4 Termine von „%5“ auf dem Server löschen und hat deshalb nichts getan; sie läuft, sobald die Löschungen bestätigt sind</translation>
    </message>
    <message>
        <source>%1 could not be read, so nothing is synced until it can be (%2)</source>
        <translation>%1 konnte nicht gelesen werden, daher wird nichts synchronisiert, bis es wieder geht (%2)</translation>
    </message>
    <message>
        <source>%1 is not the data file the last sync was made with: none of the messages that sync left is in it, so nothing is synced. To sync this data file with the calendar, delete %2; the next sync then keeps what both hold and deletes nothing</source>
        <translation>%1 ist nicht die Datendatei, mit der zuletzt synchronisiert wurde: keine der Nachrichten, die jene Synchronisation hinterließ, steht darin, daher wird nichts synchronisiert. Um diese Datendatei mit dem Kalender zu synchronisieren, löschen Sie %2; die nächste Synchronisation behält dann, was beide Seiten haben, und löscht nichts</translation>
    </message>
    <message>
        <source>the messages could not be saved, so nothing of this sync was kept (%1)</source>
        <translation>die Nachrichten konnten nicht gespeichert werden, daher wurde nichts von dieser Synchronisation behalten (%1)</translation>
    </message>
    <message>
        <source>The server&apos;s events would make &quot;%1&quot; larger than %2 MiB, the largest events file the program loads; nothing was added.</source>
        <translation>Die Termine des Servers würden „%1“ größer als %2 MiB machen, die größte Termindatei, die das Programm lädt; es wurde nichts hinzugefügt.</translation>
    </message>
    <message>
        <source>%1 could not be read, so nothing is synced until it can be; the events made meanwhile are kept in %2</source>
        <translation>%1 konnte nicht gelesen werden, daher wird nichts synchronisiert, bis es wieder geht; die inzwischen angelegten Termine werden in %2 aufbewahrt</translation>
    </message>
</context>
<context>
    <name>t_sync_menu</name>
    <message>
        <source>The password is used until the program ends: %1. It will be asked for again at the next start.</source>
        <translation>Das Passwort wird verwendet, bis das Programm endet: %1. Beim nächsten Start wird erneut danach gefragt.</translation>
    </message>
    <message>
        <source>Read-only, kept by the server&apos;s calendar: </source>
        <translation>Schreibgeschützt, verwaltet vom Kalender des Servers: </translation>
    </message>
    <message>
        <source>The other messages of this block belong to the server&apos;s calendar (an event that repeats or lasts longer than the block): change or delete them there.</source>
        <translation>Die anderen Nachrichten dieses Blocks gehören zum Kalender des Servers (ein Termin, der sich wiederholt oder länger als der Block dauert): Ändern oder löschen Sie sie dort.</translation>
    </message>
    <message>
        <source>Delete and Sync</source>
        <translation>Löschen und synchronisieren</translation>
    </message>
    <message>
        <source>Not Now</source>
        <translation>Jetzt nicht</translation>
    </message>
</context>
<context>
    <name>t_sync_merge</name>
    <message>
        <source>Changed on the server and here, %1: both kept, the server&apos;s event and this calendar&apos;s %2</source>
        <translation>Auf dem Server und hier geändert, %1: beide behalten, der Termin des Servers und %2 von hier</translation>
    </message>
    <message>
        <source>Changed on the server and here, %1: both kept, the server&apos;s %2 and this calendar&apos;s %3</source>
        <translation>Auf dem Server und hier geändert, %1: beide behalten, %2 vom Server und %3 von hier</translation>
    </message>
    <message>
        <source>First sync with %1: the calendar and this folder both held messages, and both are kept whole: %2 received, %3 to send, %4 already on both sides; nothing is removed on either side</source>
        <translation>Erste Synchronisation mit %1: der Kalender und dieser Ordner hatten beide Nachrichten, und beide bleiben ganz: %2 empfangen, %3 zu senden, %4 schon auf beiden Seiten; auf keiner Seite wird etwas entfernt</translation>
    </message>
    <message>
        <source>The event %1 changed on the server and here: both kept, this calendar&apos;s as an event of its own</source>
        <translation>Der Termin %1 wurde auf dem Server und hier geändert: beide behalten, der von hier als eigener Termin</translation>
    </message>
</context>
<context>
    <name>t_sync_state</name>
    <message>
        <source>the sync state is damaged (%1)</source>
        <translation>der Synchronisationsstand ist beschädigt (%1)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no text</source>
        <translation>„%1“ ist kein Text</translation>
    </message>
    <message>
        <source>a list of messages is missing</source>
        <translation>eine Liste von Nachrichten fehlt</translation>
    </message>
    <message>
        <source>a message is not block and text</source>
        <translation>eine Nachricht besteht nicht aus Block und Text</translation>
    </message>
    <message>
        <source>a block field is no number</source>
        <translation>ein Feld eines Blocks ist keine Zahl</translation>
    </message>
    <message>
        <source>a block field is out of range</source>
        <translation>ein Feld eines Blocks liegt außerhalb des Bereichs</translation>
    </message>
    <message>
        <source>no state at the top</source>
        <translation>oben steht kein Stand</translation>
    </message>
    <message>
        <source>an unknown version</source>
        <translation>eine unbekannte Version</translation>
    </message>
    <message>
        <source>the list of events is missing</source>
        <translation>die Liste der Termine fehlt</translation>
    </message>
    <message>
        <source>an event is not a record</source>
        <translation>ein Termin ist kein Datensatz</translation>
    </message>
    <message>
        <source>an event has no address</source>
        <translation>ein Termin hat keine Adresse</translation>
    </message>
    <message>
        <source>no header</source>
        <translation>kein Kopf</translation>
    </message>
    <message>
        <source>text after the state</source>
        <translation>Text nach dem Stand</translation>
    </message>
    <message>
        <source>the events are missing</source>
        <translation>die Termine fehlen</translation>
    </message>
    <message>
        <source>the events are cut or followed by more</source>
        <translation>die Termine sind abgeschnitten oder es folgt noch mehr</translation>
    </message>
    <message>
        <source>the events are not those written with the header</source>
        <translation>die Termine sind nicht die, die mit dem Kopf geschrieben wurden</translation>
    </message>
    <message>
        <source>the sync state %1 cannot be read</source>
        <translation>der Synchronisationsstand %1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>In %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>the sync state %1 is larger than %2 MiB</source>
        <translation>der Synchronisationsstand %1 ist größer als %2 MiB</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no count</source>
        <translation>„%1“ ist keine Anzahl</translation>
    </message>
    <message>
        <source>the journal is no list</source>
        <translation>das Journal ist keine Liste</translation>
    </message>
    <message>
        <source>a journal entry is not block and origin</source>
        <translation>ein Journaleintrag besteht nicht aus Block und Herkunft</translation>
    </message>
    <message>
        <source>a journal entry has an unknown origin</source>
        <translation>ein Journaleintrag hat eine unbekannte Herkunft</translation>
    </message>
    <message>
        <source>the moves are no list</source>
        <translation>die Verschiebungen sind keine Liste</translation>
    </message>
    <message>
        <source>a move is not two blocks and a text</source>
        <translation>eine Verschiebung besteht nicht aus zwei Blöcken und einem Text</translation>
    </message>
    <message>
        <source>the end of an event is no number</source>
        <translation>das Ende eines Termins ist keine Zahl</translation>
    </message>
</context>
<context>
    <name>t_top_level_block</name>
    <message>
        <source>Years</source>
        <comment>the outermost block&apos;s title</comment>
        <translation>Jahre</translation>
    </message>
</context>
<context>
    <name>t_view_page</name>
    <message>
        <source>Years: %1–%2</source>
        <translation>Jahre: %1–%2</translation>
    </message>
    <message>
        <source>Year: %1</source>
        <translation>Jahr: %1</translation>
    </message>
    <message>
        <source>Month: %1 %2</source>
        <translation>Monat: %1 %2</translation>
    </message>
    <message>
        <source>Day: %1</source>
        <translation>Tag: %1</translation>
    </message>
    <message>
        <source>Hour: %1, %2</source>
        <translation>Stunde: %1, %2</translation>
    </message>
    <message>
        <source>Quarter-hour: %1, %2</source>
        <translation>Viertelstunde: %1, %2</translation>
    </message>
</context>
<context>
    <name>t_view_pdf</name>
    <message>
        <source>%1 landscape</source>
        <translation>%1 quer</translation>
    </message>
    <message>
        <source>%1 portrait</source>
        <translation>%1 hoch</translation>
    </message>
    <message>
        <source>The page size cannot be used for a PDF.</source>
        <translation>Das Seitenformat kann nicht für ein PDF verwendet werden.</translation>
    </message>
    <message>
        <source>Unable to start a PDF.</source>
        <translation>Ein PDF kann nicht begonnen werden.</translation>
    </message>
    <message>
        <source>Unable to finish the PDF.</source>
        <translation>Das PDF kann nicht abgeschlossen werden.</translation>
    </message>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>In %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Exported the view to %1 (%2; %3)</source>
        <translation>Die Ansicht wurde nach %1 exportiert (%2; %3)</translation>
    </message>
    <message>
        <source>Exported the agenda to %1 (%2; 1 page; %3)</source>
        <translation>Die Terminliste wurde nach %1 exportiert (%2; 1 Seite; %3)</translation>
    </message>
    <message numerus="yes">
        <source>Exported the agenda to %1 (%2; %n pages; %3)</source>
        <translation>
            <numerusform>Die Terminliste wurde nach %1 exportiert (%2; %n Seite; %3)</numerusform>
            <numerusform>Die Terminliste wurde nach %1 exportiert (%2; %n Seiten; %3)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>t_window_actions</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Level</source>
        <translation>&amp;Ebene</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>View &amp;Log...</source>
        <translation>Protokoll &amp;anzeigen...</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>&amp;Suchen...</translation>
    </message>
    <message>
        <source>&amp;Export to iCalendar...</source>
        <translation>Als iCalendar &amp;exportieren...</translation>
    </message>
    <message>
        <source>&amp;Import from iCalendar...</source>
        <translation>Aus iCalendar &amp;importieren...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>Sync &amp;Now</source>
        <translation>&amp;Jetzt synchronisieren</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>Wieder&amp;herstellen</translation>
    </message>
    <message>
        <source>&amp;Year</source>
        <translation>&amp;Jahr</translation>
    </message>
    <message>
        <source>&amp;Month</source>
        <translation>&amp;Monat</translation>
    </message>
    <message>
        <source>&amp;Day</source>
        <translation>&amp;Tag</translation>
    </message>
    <message>
        <source>&amp;Hour</source>
        <translation>&amp;Stunde</translation>
    </message>
    <message>
        <source>&amp;Qtr. Hour</source>
        <translation>&amp;Viertelstunde</translation>
    </message>
    <message>
        <source>&amp;Today</source>
        <translation>&amp;Heute</translation>
    </message>
    <message>
        <source>&amp;Go to Date...</source>
        <translation>Zu &amp;Datum gehen...</translation>
    </message>
    <message>
        <source>&amp;Hints</source>
        <translation>&amp;Hinweise</translation>
    </message>
    <message>
        <source>Set &amp;Fonts...</source>
        <translation>&amp;Schriftarten...</translation>
    </message>
    <message>
        <source>&amp;Titles (Font and Color only)...</source>
        <translation>&amp;Titel (nur Schriftart und Farbe)...</translation>
    </message>
    <message>
        <source>Set &amp;Colors...</source>
        <translation>&amp;Farben...</translation>
    </message>
    <message>
        <source>&amp;Blocks...</source>
        <translation>&amp;Blöcke...</translation>
    </message>
    <message>
        <source>&amp;Crosshair...</source>
        <translation>&amp;Fadenkreuz...</translation>
    </message>
    <message>
        <source>Bac&amp;kground...</source>
        <translation>&amp;Hintergrund...</translation>
    </message>
    <message>
        <source>&amp;Graphics...</source>
        <translation>&amp;Grafik...</translation>
    </message>
    <message>
        <source>&amp;Expiry Days...</source>
        <translation>Aufbewahrungs&amp;dauer...</translation>
    </message>
    <message>
        <source>&amp;Reminders...</source>
        <translation>&amp;Erinnerungen...</translation>
    </message>
    <message>
        <source>&amp;Animate Moves</source>
        <translation>&amp;Bewegungen animieren</translation>
    </message>
    <message>
        <source>&amp;Mark Entry Block</source>
        <translation>Eingabeblock &amp;markieren</translation>
    </message>
    <message>
        <source>Calendar &amp;Server...</source>
        <translation>&amp;Kalenderserver...</translation>
    </message>
    <message>
        <source>&amp;Tutorial...</source>
        <translation>&amp;Einführung...</translation>
    </message>
    <message>
        <source>&amp;Index...</source>
        <translation>&amp;Themenübersicht...</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Über Vellamoor...</translation>
    </message>
    <message>
        <source>&amp;Week Starts</source>
        <translation>&amp;Woche beginnt am</translation>
    </message>
    <message>
        <source>&amp;Sunday</source>
        <translation>&amp;Sonntag</translation>
    </message>
    <message>
        <source>&amp;Monday</source>
        <translation>&amp;Montag</translation>
    </message>
    <message>
        <source>As in the &amp;Locale (%1)</source>
        <translation>Wie in der &amp;Region (%1)</translation>
    </message>
    <message>
        <source>Export P&amp;DF...</source>
        <translation>Als &amp;PDF exportieren...</translation>
    </message>
    <message>
        <source>Standard Editing &amp;Keys</source>
        <translation>Übliche &amp;Tasten zum Bearbeiten</translation>
    </message>
    <message>
        <source>Messages on Blocks &amp;Under Way</source>
        <translation>Nachrichten auf &amp;laufenden Blöcken</translation>
    </message>
    <message>
        <source>&amp;Move Message To...</source>
        <translation>Nachricht &amp;verschieben nach...</translation>
    </message>
    <message>
        <source>&amp;Messages...</source>
        <translation>&amp;Nachrichten...</translation>
    </message>
    <message>
        <source>Re&amp;peats</source>
        <translation>&amp;Wiederholung</translation>
    </message>
    <message>
        <source>&amp;Lasts</source>
        <translation>&amp;Dauer</translation>
    </message>
    <message>
        <source>Repeat &amp;Ends</source>
        <translation>Wiederholung &amp;endet</translation>
    </message>
</context>
</TS>
