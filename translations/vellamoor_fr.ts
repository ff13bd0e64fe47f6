<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Rétablir</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>Co&amp;uper</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>Cop&amp;ier</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>Co&amp;ller</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>The View</source>
        <translation>La vue</translation>
    </message>
    <message>
        <source>Agenda</source>
        <translation>Agenda</translation>
    </message>
    <message>
        <source>The calendar as the window shows it, or an agenda of the days of the centre block&apos;s period</source>
        <translation>Le calendrier tel que la fenêtre le montre, ou un agenda des jours de la période du bloc central</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Mise en page</translation>
    </message>
    <message>
        <source>PDF of the view (*.pdf)</source>
        <translation>PDF de la vue (*.pdf)</translation>
    </message>
    <message>
        <source>PDF agenda of the centre block&apos;s days (*.pdf)</source>
        <translation>Agenda PDF des jours du bloc central (*.pdf)</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Exporter en PDF</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>About</source>
        <translation>À propos de Vellamoor</translation>
    </message>
    <message>
        <source>Written by the
Vellamoor team</source>
        <translation>Écrit par
l’équipe Vellamoor</translation>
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
        <translation>Aller à la date</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
</context>
<context>
    <name>TGraphicsForm</name>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>.bmp files (*.bmp)</source>
        <translation>Fichiers BMP (*.bmp)</translation>
    </message>
    <message>
        <source>Graphics</source>
        <translation>Graphisme</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Fond</translation>
    </message>
    <message>
        <source>Bitmapped Background</source>
        <translation>Image de fond</translation>
    </message>
    <message>
        <source>Load Bitmap</source>
        <translation>Charger une image</translation>
    </message>
    <message>
        <source>Graphics Level</source>
        <translation>Niveau graphique</translation>
    </message>
    <message>
        <source>Choose the option which results in acceptable looks and speed of operation, on your PC.</source>
        <translation>Choisissez l’option qui donne un aspect et une vitesse acceptables sur votre ordinateur.</translation>
    </message>
    <message>
        <source>Minimal (Displays quickest)</source>
        <translation>Minimal (affichage le plus rapide)</translation>
    </message>
    <message>
        <source>2D</source>
        <translation>2D</translation>
    </message>
    <message>
        <source>3D (demands more from your PC)</source>
        <translation>3D (plus exigeant pour l’ordinateur)</translation>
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
            <numerusform>Ce bloc montre %n message, le plus récent d’abord&#xa0;:</numerusform>
            <numerusform>Ce bloc montre %n messages, le plus récent d’abord&#xa0;:</numerusform>
        </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>

The messages are still in memory.</source>
        <translation>

Les messages sont toujours en mémoire.</translation>
    </message>
</context>
<context>
    <name>TMoveMessageForm</name>
    <message>
        <source>Move Message To</source>
        <translation>Déplacer le message vers</translation>
    </message>
    <message numerus="yes">
        <source>All %n messages</source>
        <translation>
            <numerusform>Le message (%n)</numerusform>
            <numerusform>Les %n messages</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Messages:</source>
        <translation>&amp;Messages&#xa0;:</translation>
    </message>
    <message>
        <source>Message:</source>
        <translation>Message&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;Time:</source>
        <translation>&amp;Heure&#xa0;:</translation>
    </message>
    <message>
        <source>The message goes to the month of the day chosen.</source>
        <translation>Le message va dans le mois du jour choisi.</translation>
    </message>
    <message>
        <source>The message goes to the year of the day chosen.</source>
        <translation>Le message va dans l’année du jour choisi.</translation>
    </message>
</context>
<context>
    <name>TRemindersForm</name>
    <message>
        <source>At the start of the block</source>
        <translation>Au début du bloc</translation>
    </message>
    <message>
        <source>%1 minutes before</source>
        <translation>%1 minutes avant</translation>
    </message>
    <message>
        <source>Reminders</source>
        <translation>Rappels</translation>
    </message>
    <message>
        <source>&amp;Remind of messages while Vellamoor runs</source>
        <translation>&amp;Rappeler les messages tant que Vellamoor fonctionne</translation>
    </message>
    <message>
        <source>Quarter-hours and hours</source>
        <translation>Quarts d’heure et heures</translation>
    </message>
    <message>
        <source>Remind &amp;when:</source>
        <translation>&amp;Moment&#xa0;:</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>Jours</translation>
    </message>
    <message>
        <source>Remind at &amp;time of day:</source>
        <translation>&amp;Heure de la journée&#xa0;:</translation>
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
        <translation>%1, de %2 à %3</translation>
    </message>
</context>
<context>
    <name>option_commands</name>
    <message>
        <source>Expiry Days</source>
        <translation>Durée de conservation</translation>
    </message>
    <message>
        <source>Enter how many days to keep old messages: </source>
        <translation>Nombre de jours pendant lesquels garder les anciens messages&#xa0;: </translation>
    </message>
    <message>
        <source>Must be a number between 0 and 60 - please try again.</source>
        <translation>Il faut un nombre entre 0 et 60 – veuillez réessayer.</translation>
    </message>
</context>
<context>
    <name>platform::t_desktop_notifier</name>
    <message>
        <source>Missed: %1</source>
        <translation>Manqué&#xa0;: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n missed reminders</source>
        <translation>
            <numerusform>%n rappel manqué</numerusform>
            <numerusform>%n rappels manqués</numerusform>
        </translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Snooze</source>
        <translation>Répéter plus tard</translation>
    </message>
</context>
<context>
    <name>platform::t_reminder_window</name>
    <message>
        <source>Reminders</source>
        <translation>Rappels</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
</context>
<context>
    <name>second_copy</name>
    <message>
        <source>Vellamoor is already running on the files in &quot;%1&quot;.

%2 This copy ends without opening or changing any of them.</source>
        <translation>Vellamoor fonctionne déjà sur les fichiers de «&#xa0;%1&#xa0;».

%2 Cette copie se termine sans ouvrir ni modifier aucun d’eux.</translation>
    </message>
    <message>
        <source>Its window has been brought to the front.</source>
        <translation>Sa fenêtre a été mise au premier plan.</translation>
    </message>
    <message>
        <source>No window of it answered: it may be a command such as --import, which ends by itself, or a window that is busy.</source>
        <translation>Aucune fenêtre n’a répondu&#xa0;: il s’agit peut-être d’une commande comme --import, qui se termine d’elle-même, ou d’une fenêtre occupée.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>t_agenda</name>
    <message>
        <source>No messages.</source>
        <translation>Aucun message.</translation>
    </message>
    <message>
        <source>(continued)</source>
        <translation>(suite)</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Page %1 sur %2</translation>
    </message>
    <message>
        <source>Agenda: %1</source>
        <translation>Agenda&#xa0;: %1</translation>
    </message>
    <message>
        <source>All day</source>
        <translation>Toute la journée</translation>
    </message>
</context>
<context>
    <name>t_block_accessible</name>
    <message>
        <source>Brings the block to the centre</source>
        <translation>Amène le bloc au centre</translation>
    </message>
    <message>
        <source>%1 (read-only)</source>
        <translation>%1 (lecture seule)</translation>
    </message>
    <message>
        <source>messages inside</source>
        <translation>messages à l’intérieur</translation>
    </message>
    <message>
        <source>read-only</source>
        <translation>lecture seule</translation>
    </message>
</context>
<context>
    <name>t_caldav_client</name>
    <message>
        <source>the server refused the password for &quot;%1&quot;</source>
        <translation>le serveur a refusé le mot de passe de «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>the server refused access to %1</source>
        <translation>le serveur a refusé l’accès à %1</translation>
    </message>
    <message>
        <source>%1 was not found on the server</source>
        <translation>%1 est introuvable sur le serveur</translation>
    </message>
    <message>
        <source>the server has no room left for %1</source>
        <translation>le serveur n’a plus de place pour %1</translation>
    </message>
    <message>
        <source>the server failed (HTTP %1) on %2</source>
        <translation>le serveur a échoué (HTTP %1) sur %2</translation>
    </message>
    <message>
        <source>the server answered HTTP %1 to %2</source>
        <translation>le serveur a répondu HTTP %1 à %2</translation>
    </message>
    <message>
        <source>the server&apos;s answer is too large</source>
        <translation>la réponse du serveur est trop volumineuse</translation>
    </message>
    <message>
        <source>the server&apos;s certificate is not trusted (%1)</source>
        <translation>le certificat du serveur n’est pas de confiance (%1)</translation>
    </message>
    <message>
        <source>the server refused the connection (is it running?)</source>
        <translation>le serveur a refusé la connexion (fonctionne-t-il&#xa0;?)</translation>
    </message>
    <message>
        <source>no such server</source>
        <translation>serveur inconnu</translation>
    </message>
    <message>
        <source>the server closed the connection during %1</source>
        <translation>le serveur a fermé la connexion pendant %1</translation>
    </message>
    <message>
        <source>the secure connection failed (%1)</source>
        <translation>la connexion sécurisée a échoué (%1)</translation>
    </message>
    <message>
        <source>%1 is a calendar that holds no events</source>
        <translation>%1 est un calendrier qui ne contient pas d’événements</translation>
    </message>
    <message>
        <source>no CalDAV calendars were found at %1</source>
        <translation>aucun calendrier CalDAV n’a été trouvé à %1</translation>
    </message>
    <message>
        <source>a new calendar at %1</source>
        <translation>un nouveau calendrier à %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a server address (it must begin with https://)</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas une adresse de serveur (elle doit commencer par https://)</translation>
    </message>
    <message>
        <source>the address begins with http://, so the password would cross the network as readable text; use the server&apos;s https:// address, or allow plain http under Options &gt; Calendar Server</source>
        <translation>l’adresse commence par http://, le mot de passe traverserait donc le réseau en clair&#xa0;; utilisez l’adresse https:// du serveur, ou autorisez le http simple dans Options &gt; Serveur de calendrier</translation>
    </message>
    <message>
        <source>the server did not answer in time</source>
        <translation>le serveur n’a pas répondu à temps</translation>
    </message>
    <message>
        <source>the server sent the request for %1 on to %2, another server; it was not followed, and nothing was sent there</source>
        <translation>le serveur a renvoyé la requête pour %1 vers %2, un autre serveur&#xa0;; la redirection n’a pas été suivie, et rien n’y a été envoyé</translation>
    </message>
    <message>
        <source>the server gave %1 an ETag that is not valid; nothing was changed</source>
        <translation>le serveur a donné à %1 un ETag non valide&#xa0;; rien n’a été modifié</translation>
    </message>
</context>
<context>
    <name>t_calendar_accessible</name>
    <message>
        <source>Calendar</source>
        <translation>Calendrier</translation>
    </message>
</context>
<context>
    <name>t_calendar_server_form</name>
    <message>
        <source>Calendar Server</source>
        <translation>Serveur de calendrier</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Compte</translation>
    </message>
    <message>
        <source>kept by the desktop&apos;s secret service</source>
        <translation>conservé par le gestionnaire de mots de passe du bureau</translation>
    </message>
    <message>
        <source>from the password command</source>
        <translation>donné par la commande de mot de passe</translation>
    </message>
    <message>
        <source>&amp;Server address:</source>
        <translation>Adresse du &amp;serveur&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;User name:</source>
        <translation>Nom d’&amp;utilisateur&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation>Mot de &amp;passe&#xa0;:</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Calendrier</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>Se &amp;connecter</translation>
    </message>
    <message>
        <source>C&amp;alendar:</source>
        <translation>C&amp;alendrier&#xa0;:</translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>only when asked</source>
        <translation>seulement sur demande</translation>
    </message>
    <message>
        <source>Sync &amp;every:</source>
        <translation>Synchroniser &amp;toutes les&#xa0;:</translation>
    </message>
    <message>
        <source>Connect asks the server which calendars it has.</source>
        <translation>«&#xa0;Se connecter&#xa0;» demande au serveur quels calendriers il possède.</translation>
    </message>
    <message>
        <source>Enter the server&apos;s address first.</source>
        <translation>Saisissez d’abord l’adresse du serveur.</translation>
    </message>
    <message>
        <source>Asking %1...</source>
        <translation>Interrogation de %1…</translation>
    </message>
    <message>
        <source>Not connected: %1</source>
        <translation>Non connecté&#xa0;: %1</translation>
    </message>
    <message>
        <source>Connected. The server has no calendar for events yet; the first sync makes one named &quot;%1&quot;.</source>
        <translation>Connecté. Le serveur n’a pas encore de calendrier pour les événements&#xa0;; la première synchronisation en crée un nommé «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>Connected. Calendars for events on the server: %1.</source>
        <translation>Connecté. Calendriers d’événements sur le serveur&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Calendar Server Password</source>
        <translation>Mot de passe du serveur de calendrier</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe&#xa0;:</translation>
    </message>
    <message>
        <source>Allow plain &amp;http (anyone on the network can read the password)</source>
        <translation>Autoriser le &amp;http simple (tout le réseau peut lire le mot de passe)</translation>
    </message>
    <message>
        <source>Over an address that begins with http:// the password and the messages cross the network unencrypted. Without this only https:// addresses, and http:// to this computer itself, are used.</source>
        <translation>Avec une adresse qui commence par http://, le mot de passe et les messages traversent le réseau sans chiffrement. Sans cette option, seules les adresses https:// sont utilisées, et http:// seulement vers cet ordinateur lui-même.</translation>
    </message>
    <message>
        <source>Not connected: enter the password above (%1).</source>
        <translation>Non connecté&#xa0;: saisissez le mot de passe ci-dessus (%1).</translation>
    </message>
</context>
<context>
    <name>t_calendar_view</name>
    <message>
        <source>The background bitmap &quot;%1&quot; cannot be shown: it is not a picture this program can read. The background colour is used instead.</source>
        <translation>L’image de fond «&#xa0;%1&#xa0;» ne peut pas être affichée&#xa0;: ce n’est pas une image que ce programme sait lire. La couleur de fond est utilisée à la place.</translation>
    </message>
</context>
<context>
    <name>t_colour_chooser</name>
    <message>
        <source>Block Colour</source>
        <translation>Couleur des blocs</translation>
    </message>
    <message>
        <source>Crosshair Colour</source>
        <translation>Couleur du réticule</translation>
    </message>
    <message>
        <source>Background Colour</source>
        <translation>Couleur de fond</translation>
    </message>
</context>
<context>
    <name>t_command_line</name>
    <message>
        <source>Open the calendar to see that line; nothing was done.</source>
        <translation>Ouvrez le calendrier pour voir cette ligne&#xa0;; rien n’a été fait.</translation>
    </message>
    <message>
        <source>Unable to make a temporary folder: %1</source>
        <translation>Impossible de créer un dossier temporaire&#xa0;: %1</translation>
    </message>
    <message>
        <source>Exported 1 message to %1</source>
        <translation>1 message exporté vers %1</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n messages to %1</source>
        <translation>
            <numerusform>%n message exporté vers %1</numerusform>
            <numerusform>%n messages exportés vers %1</numerusform>
        </translation>
    </message>
    <message>
        <source>1 message left out (an empty text, or a block that is no date of the calendar)</source>
        <translation>1 message laissé de côté (un texte vide, ou un bloc qui n’est pas une date du calendrier)</translation>
    </message>
    <message numerus="yes">
        <source>%n messages left out (an empty text, or a block that is no date of the calendar)</source>
        <translation>
            <numerusform>%n message laissé de côté (un texte vide, ou un bloc qui n’est pas une date du calendrier)</numerusform>
            <numerusform>%n messages laissés de côté (un texte vide, ou un bloc qui n’est pas une date du calendrier)</numerusform>
        </translation>
    </message>
    <message>
        <source>Added 1 message from %1</source>
        <translation>1 message ajouté depuis %1</translation>
    </message>
    <message numerus="yes">
        <source>Added %n messages from %1</source>
        <translation>
            <numerusform>%n message ajouté depuis %1</numerusform>
            <numerusform>%n messages ajoutés depuis %1</numerusform>
        </translation>
    </message>
    <message>
        <source>; changed to fit the calendar: %1</source>
        <translation>&#xa0;; adaptés au calendrier&#xa0;: %1</translation>
    </message>
    <message>
        <source>; skipped %1</source>
        <translation>&#xa0;; ignorés&#xa0;: %1</translation>
    </message>
    <message>
        <source>no calendar server is set up (&quot;Server&quot; in section &quot;Sync&quot; of %1)</source>
        <translation>aucun serveur de calendrier n’est configuré (&quot;Server&quot; dans la section &quot;Sync&quot; de %1)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a server address</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas une adresse de serveur</translation>
    </message>
    <message>
        <source>Sync failed: %1</source>
        <translation>La synchronisation a échoué&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1 needs a file name</source>
        <translation>%1 demande un nom de fichier</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argument inattendu «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>option inconnue «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>%1 (see vellamoor --help)</source>
        <translation>%1 (voir vellamoor --help)</translation>
    </message>
    <message>
        <source>Vellamoor is running on the files in %1; close it first, nothing was done.</source>
        <translation>Vellamoor fonctionne sur les fichiers de %1&#xa0;; fermez-le d’abord, rien n’a été fait.</translation>
    </message>
    <message>
        <source>--layout needs view or agenda</source>
        <translation>--layout demande view ou agenda</translation>
    </message>
    <message>
        <source>--layout takes view or agenda, not &apos;%1&apos;</source>
        <translation>--layout prend view ou agenda, pas «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>write every message to FILE.ics as iCalendar events</source>
        <translation>écrire tous les messages dans FICHIER.ics sous forme d’événements iCalendar</translation>
    </message>
    <message>
        <source>add the events of FILE.ics as messages, as far as they are new</source>
        <translation>ajouter comme messages les événements de FICHIER.ics, pour autant qu’ils soient nouveaux</translation>
    </message>
    <message>
        <source>write the calendar as the window last showed it to FILE.pdf</source>
        <translation>écrire dans FICHIER.pdf le calendrier tel que la fenêtre l’a montré en dernier</translation>
    </message>
    <message>
        <source>with --pdf: the view (the default), or an agenda of its days</source>
        <translation>avec --pdf&#xa0;: la vue (par défaut), ou un agenda de ses jours</translation>
    </message>
    <message>
        <source>sync the messages once with the calendar server of section &quot;Sync&quot;</source>
        <translation>synchroniser une fois les messages avec le serveur de calendrier de la section «&#xa0;Sync&#xa0;»</translation>
    </message>
    <message>
        <source>print this usage</source>
        <translation>afficher cette aide</translation>
    </message>
    <message>
        <source>print the program&apos;s version</source>
        <translation>afficher la version du programme</translation>
    </message>
    <message>
        <source>The commands work on the program&apos;s files (beside it, or for a system install in $XDG_DATA_HOME/vellamoor/), and not while its window is open on them.</source>
        <translation>Les commandes agissent sur les fichiers du programme (à côté de lui, ou pour une installation système dans $XDG_DATA_HOME/vellamoor/), et pas tant que sa fenêtre les a ouverts.</translation>
    </message>
    <message>
        <source>Usage: vellamoor</source>
        <translation>Usage&#xa0;: vellamoor</translation>
    </message>
    <message>
        <source>(no option)</source>
        <translation>(sans option)</translation>
    </message>
    <message>
        <source>open the calendar window</source>
        <translation>ouvrir la fenêtre du calendrier</translation>
    </message>
    <message>
        <source>FILE.ics</source>
        <translation>FICHIER.ics</translation>
    </message>
    <message>
        <source>FILE.pdf</source>
        <translation>FICHIER.pdf</translation>
    </message>
    <message>
        <source>, with 1 event</source>
        <translation>, avec 1 événement</translation>
    </message>
    <message numerus="yes">
        <source>, with %n events</source>
        <translation>
            <numerusform>, avec %n événement</numerusform>
            <numerusform>, avec %n événements</numerusform>
        </translation>
    </message>
    <message>
        <source>; 1 event kept whole, replaced or cancelled</source>
        <translation>; 1 événement gardé entier, remplacé ou annulé</translation>
    </message>
    <message numerus="yes">
        <source>; %n events kept whole, replaced or cancelled</source>
        <translation>
            <numerusform>; %n événement gardé entier, remplacé ou annulé</numerusform>
            <numerusform>; %n événements gardés entiers, remplacés ou annulés</numerusform>
        </translation>
    </message>
    <message>
        <source>Sync held: %1 (vellamoor --sync --accept-removals makes them)</source>
        <translation>Synchronisation retenue&#xa0;: %1 (vellamoor --sync --accept-removals effectue les suppressions)</translation>
    </message>
    <message>
        <source>with --sync: make the many deletions a sync held back</source>
        <translation>avec --sync&#xa0;: effectuer les nombreuses suppressions qu’une synchronisation a retenues</translation>
    </message>
    <message>
        <source>1 message hidden behind a later one on the same block left out, since which messages came from outside is not known</source>
        <translation>1 message caché derrière un plus récent du même bloc laissé de côté, puisqu’on ne sait pas quels messages venaient de l’extérieur</translation>
    </message>
    <message numerus="yes">
        <source>%n messages hidden behind a later one on the same block left out, since which messages came from outside is not known</source>
        <translation>
            <numerusform>%n message caché derrière un plus récent du même bloc laissé de côté, puisqu’on ne sait pas quels messages venaient de l’extérieur</numerusform>
            <numerusform>%n messages cachés derrière un plus récent du même bloc laissés de côté, puisqu’on ne sait pas quels messages venaient de l’extérieur</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>t_data_file</name>
    <message>
        <source>Invalid numeric input</source>
        <translation>Entrée numérique non valable</translation>
    </message>
    <message>
        <source>Invalid argument to date encode</source>
        <translation>Argument non valable pour le calcul de la date</translation>
    </message>
    <message>
        <source>Invalid argument to time encode</source>
        <translation>Argument non valable pour le calcul de l’heure</translation>
    </message>
    <message>
        <source>%1 (%2 bytes; a message file may hold at most %3 MiB)</source>
        <translation>%1 (%2 octets&#xa0;; un fichier de messages peut contenir au plus %3 Mio)</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot;: %3</source>
        <translation>%1 «&#xa0;%2&#xa0;»&#xa0;: %3</translation>
    </message>
    <message>
        <source>The message file &quot;%1&quot; could not be read from line %2 on: %3. The messages before that line were loaded; that line and the ones after it are kept in the file unchanged.</source>
        <translation>Le fichier de messages «&#xa0;%1&#xa0;» n’a pas pu être lu à partir de la ligne %2&#xa0;: %3. Les messages précédant cette ligne ont été chargés&#xa0;; cette ligne et les suivantes sont conservées telles quelles dans le fichier.</translation>
    </message>
    <message>
        <source>%1 (there is not enough memory for its messages)</source>
        <translation>%1 (la mémoire ne suffit pas pour ses messages)</translation>
    </message>
</context>
<context>
    <name>t_dav_xml</name>
    <message>
        <source>the server&apos;s answer is not valid XML (%1 at line %2)</source>
        <translation>la réponse du serveur n’est pas du XML valable (%1 à la ligne %2)</translation>
    </message>
    <message>
        <source>the server&apos;s answer is too large</source>
        <translation>la réponse du serveur est trop volumineuse</translation>
    </message>
    <message>
        <source>the server&apos;s answer is empty where a list was expected</source>
        <translation>la réponse du serveur est vide là où une liste était attendue</translation>
    </message>
    <message>
        <source>the server&apos;s answer is not a WebDAV list (it begins with &lt;%1&gt;)</source>
        <translation>la réponse du serveur n’est pas une liste WebDAV (elle commence par &lt;%1&gt;)</translation>
    </message>
    <message>
        <source>the server&apos;s answer lists too many items</source>
        <translation>la réponse du serveur énumère trop d’éléments</translation>
    </message>
</context>
<context>
    <name>t_edit_menu</name>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Annuler&#xa0;: %1</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>&amp;Rétablir&#xa0;: %1</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Rétablir</translation>
    </message>
</context>
<context>
    <name>t_event</name>
    <message>
        <source>It cannot be read: %1.</source>
        <translation>Il ne peut pas être lu&#xa0;: %1.</translation>
    </message>
    <message>
        <source>it is not an iCalendar object</source>
        <translation>ce n’est pas un objet iCalendar</translation>
    </message>
    <message>
        <source>it holds no event</source>
        <translation>il ne contient aucun événement</translation>
    </message>
    <message>
        <source>it has no start</source>
        <translation>il n’a pas de début</translation>
    </message>
    <message>
        <source>Its rule repeats more often than every quarter-hour, or on days that never come.</source>
        <translation>Sa règle le répète plus souvent que tous les quarts d’heure, ou des jours qui n’existent jamais.</translation>
    </message>
    <message>
        <source>Its rule gives more occurrences than the calendar shows.</source>
        <translation>Sa règle donne plus d’occurrences que le calendrier n’en montre.</translation>
    </message>
    <message>
        <source>It is an invitation: only its organizer changes it.</source>
        <translation>C’est une invitation&#xa0;: seul son organisateur la modifie.</translation>
    </message>
    <message>
        <source>It is an invitation from %1: only its organizer changes it.</source>
        <translation>C’est une invitation de %1&#xa0;: seul son organisateur la modifie.</translation>
    </message>
    <message>
        <source>Only some occurrences of this event are here, without their series.</source>
        <translation>Seules quelques occurrences de cet événement sont ici, sans leur série.</translation>
    </message>
</context>
<context>
    <name>t_event_edits</name>
    <message>
        <source>This event cannot be changed: it cannot be read.</source>
        <translation>Cet événement ne peut pas être modifié&#xa0;: il ne peut pas être lu.</translation>
    </message>
    <message>
        <source>This event is not changed here. %1</source>
        <translation>Cet événement n’est pas modifié ici. %1</translation>
    </message>
    <message>
        <source>How an event repeats is changed for all its occurrences or for those from this one on, never for this one alone; nothing was changed.</source>
        <translation>La façon dont un événement se répète se modifie pour toutes ses occurrences ou pour celles à partir de celle-ci, jamais pour celle-ci seule&#xa0;; rien n’a été modifié.</translation>
    </message>
</context>
<context>
    <name>t_event_entry</name>
    <message>
        <source>&quot;%1&quot; is not changed here. %2</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas modifié ici. %2</translation>
    </message>
    <message>
        <source>Events on this block, the first to start first:</source>
        <translation>Événements de ce bloc, le premier à commencer d’abord&#xa0;:</translation>
    </message>
    <message>
        <source>Not changed here: %1</source>
        <translation>Non modifié ici&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>t_event_file</name>
    <message>
        <source>%1 (%2 bytes; an events file may hold at most %3 MiB)</source>
        <translation>%1 (%2 octets&#xa0;; un fichier d’événements peut contenir au plus %3 Mio)</translation>
    </message>
</context>
<context>
    <name>t_event_mapping</name>
    <message>
        <source>the server&apos;s event</source>
        <translation>l’événement du serveur</translation>
    </message>
    <message>
        <source>no event in the server&apos;s calendar data</source>
        <translation>aucun événement dans les données du serveur</translation>
    </message>
    <message>
        <source>its calendar data is larger than %1 MB</source>
        <translation>ses données de calendrier dépassent %1 Mo</translation>
    </message>
</context>
<context>
    <name>t_file_error</name>
    <message>
        <source>Cannot read</source>
        <translation>Impossible de lire</translation>
    </message>
    <message>
        <source>Cannot create the backup</source>
        <translation>Impossible de créer la sauvegarde</translation>
    </message>
    <message>
        <source>Cannot write the backup</source>
        <translation>Impossible d’écrire la sauvegarde</translation>
    </message>
    <message>
        <source>Cannot open</source>
        <translation>Impossible d’ouvrir</translation>
    </message>
    <message>
        <source>Cannot save the messages to</source>
        <translation>Impossible d’enregistrer les messages dans</translation>
    </message>
    <message>
        <source>Cannot remove</source>
        <translation>Impossible de supprimer</translation>
    </message>
    <message>
        <source>Cannot save the typed text to</source>
        <translation>Impossible d’enregistrer le texte saisi dans</translation>
    </message>
    <message>
        <source>Cannot save the marks of the imported messages to</source>
        <translation>Impossible d’enregistrer les marques des messages importés dans</translation>
    </message>
    <message>
        <source>Cannot write the log</source>
        <translation>Impossible d’écrire le journal</translation>
    </message>
    <message>
        <source>Cannot save the events to</source>
        <translation>Impossible d’enregistrer les événements dans</translation>
    </message>
    <message>
        <source>Cannot keep the unreadable marks of imported messages aside as</source>
        <translation>Impossible de mettre de côté les marques illisibles des messages importés sous le nom</translation>
    </message>
</context>
<context>
    <name>t_file_menu</name>
    <message>
        <source>Unable to run NotePad</source>
        <translation>Impossible de lancer NotePad</translation>
    </message>
</context>
<context>
    <name>t_find_bar</name>
    <message>
        <source>Find messages</source>
        <translation>Rechercher des messages</translation>
    </message>
    <message>
        <source>Matches</source>
        <translation>Résultats</translation>
    </message>
</context>
<context>
    <name>t_find_match_model</name>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
</context>
<context>
    <name>t_font_dialog</name>
    <message>
        <source>Font</source>
        <translation>Police</translation>
    </message>
    <message>
        <source>&amp;Font</source>
        <translation>&amp;Police</translation>
    </message>
    <message>
        <source>Font st&amp;yle</source>
        <translation>&amp;Style</translation>
    </message>
    <message>
        <source>&amp;Bold</source>
        <translation>&amp;Gras</translation>
    </message>
    <message>
        <source>&amp;Italic</source>
        <translation>&amp;Italique</translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation>&amp;Taille</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effets</translation>
    </message>
    <message>
        <source>Stri&amp;keout</source>
        <translation>&amp;Barré</translation>
    </message>
    <message>
        <source>&amp;Underline</source>
        <translation>So&amp;uligné</translation>
    </message>
    <message>
        <source>&amp;Color:</source>
        <translation>&amp;Couleur&#xa0;:</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisée</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Bordeaux</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Vert</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Bleu marine</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Violet</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Sarcelle</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gris</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Argent</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Citron vert</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Jaune</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Bleu</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanc</translation>
    </message>
    <message>
        <source>Fonts</source>
        <translation>Polices</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Sizes</source>
        <translation>Tailles</translation>
    </message>
</context>
<context>
    <name>t_help_menu</name>
    <message>
        <source>Unable to open Help file)</source>
        <translation>Impossible d’ouvrir le fichier d’aide</translation>
    </message>
</context>
<context>
    <name>t_help_viewer</name>
    <message>
        <source>Vellamoor Help</source>
        <translation>Aide de Vellamoor</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Introuvable</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Précédent</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>&amp;Suivant</translation>
    </message>
    <message>
        <source>&amp;Index</source>
        <translation>&amp;Index</translation>
    </message>
    <message>
        <source>The help is in English: it has not been translated yet.</source>
        <translation>L’aide est en anglais&#xa0;: elle n’a pas encore été traduite.</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Rechercher&#xa0;:</translation>
    </message>
    <message>
        <source>&lt;p&gt;The help file %1 could not be found.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Le fichier d’aide %1 est introuvable.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;The help file %1 could not be read.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Le fichier d’aide %1 n’a pas pu être lu.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>The help file is longer than %1 KiB; the rest of it is not shown.</source>
        <translation>Le fichier d’aide dépasse %1 Kio&#xa0;; la suite n’est pas affichée.</translation>
    </message>
    <message>
        <source>The markup of this help file is nested too deeply, holds too many tags or tables too large to lay out; it is shown as plain text.</source>
        <translation>Le balisage de ce fichier d’aide est trop imbriqué, contient trop de balises ou des tableaux trop grands pour la mise en page&#xa0;; il est affiché en texte brut.</translation>
    </message>
    <message>
        <source>&lt;p&gt;No help topic is named “%1”.&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;#Index&quot;&gt;Show the list of topics&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;Aucun sujet d’aide ne s’appelle «&#xa0;%1&#xa0;».&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;#Index&quot;&gt;Afficher la liste des sujets&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>t_hinter</name>
    <message>
        <source>HINT: Try the tutorial under the Help menu!</source>
        <translation>ASTUCE&#xa0;: Essayez le didacticiel du menu Aide&#xa0;!</translation>
    </message>
    <message>
        <source>HINT: Click on a block to shift it to the middle.</source>
        <translation>ASTUCE&#xa0;: Cliquez sur un bloc pour l’amener au centre.</translation>
    </message>
    <message>
        <source>HINT: Left-click in circle to zoom in, right-click to zoom out.</source>
        <translation>ASTUCE&#xa0;: Clic gauche dans le cercle pour zoomer, clic droit pour dézoomer.</translation>
    </message>
    <message>
        <source>HINT: To auto-zoom, hold down mouse button when zooming.</source>
        <translation>ASTUCE&#xa0;: Pour zoomer en continu, gardez le bouton de la souris enfoncé.</translation>
    </message>
    <message>
        <source>HINT: Hold down &lt;Ctrl&gt; key while clicking, to jump directly from level to level!</source>
        <translation>ASTUCE&#xa0;: Maintenez la touche &lt;Ctrl&gt; en cliquant pour sauter directement d’un niveau à l’autre&#xa0;!</translation>
    </message>
    <message>
        <source>HINT: Hold down &lt;Shift&gt; then tap the arrow keys to shift the calendar.</source>
        <translation>ASTUCE&#xa0;: Maintenez &lt;Maj&gt; et tapez les flèches pour déplacer le calendrier.</translation>
    </message>
    <message>
        <source>HINT: Hold down &lt;Shift&gt; then tap &lt;Page Up&gt; or &lt;Page Down&gt; to zoom.</source>
        <translation>ASTUCE&#xa0;: Maintenez &lt;Maj&gt; et tapez &lt;Page préc&gt; ou &lt;Page suiv&gt; pour zoomer.</translation>
    </message>
    <message>
        <source>HINT: Underlined title means one or more messages are hidden lower down.</source>
        <translation>ASTUCE&#xa0;: Un titre souligné signifie que des messages sont cachés plus bas.</translation>
    </message>
    <message>
        <source>HINT: Titles showing the current date and time appear in red.</source>
        <translation>ASTUCE&#xa0;: Les titres qui montrent la date et l’heure actuelles sont en rouge.</translation>
    </message>
    <message>
        <source>HINT: Read the Help file!  :-)</source>
        <translation>ASTUCE&#xa0;: Lisez l’aide&#xa0;! &#xa0;:-)</translation>
    </message>
</context>
<context>
    <name>t_ical_commands</name>
    <message>
        <source>iCalendar files (*.ics);;All files (*)</source>
        <translation>Fichiers iCalendar (*.ics);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Export to iCalendar</source>
        <translation>Exporter vers iCalendar</translation>
    </message>
    <message>
        <source>Import from iCalendar</source>
        <translation>Importer depuis iCalendar</translation>
    </message>
    <message>
        <source>Reading %1</source>
        <translation>Lecture de %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>Impossible d’écrire dans %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>1 older than the Expiry Days, which the next start would drop anyway</source>
        <translation>1 plus ancien que la durée de conservation, que le prochain démarrage supprimerait de toute façon</translation>
    </message>
    <message numerus="yes">
        <source>%n older than the Expiry Days, which the next start would drop anyway</source>
        <translation>
            <numerusform>%n plus ancien que la durée de conservation, que le prochain démarrage supprimerait de toute façon</numerusform>
            <numerusform>%n plus anciens que la durée de conservation, que le prochain démarrage supprimerait de toute façon</numerusform>
        </translation>
    </message>
    <message>
        <source>1 already here with the same text on the same block</source>
        <translation>1 déjà présent avec le même texte sur le même bloc</translation>
    </message>
    <message numerus="yes">
        <source>%n already here with the same text on the same block</source>
        <translation>
            <numerusform>%n déjà présent avec le même texte sur le même bloc</numerusform>
            <numerusform>%n déjà présents avec le même texte sur le même bloc</numerusform>
        </translation>
    </message>
    <message>
        <source>1 without a usable start</source>
        <translation>1 sans début utilisable</translation>
    </message>
    <message numerus="yes">
        <source>%n without a usable start</source>
        <translation>
            <numerusform>%n sans début utilisable</numerusform>
            <numerusform>%n sans début utilisable</numerusform>
        </translation>
    </message>
    <message>
        <source>1 without a summary or a description</source>
        <translation>1 sans résumé ni description</translation>
    </message>
    <message numerus="yes">
        <source>%n without a summary or a description</source>
        <translation>
            <numerusform>%n sans résumé ni description</numerusform>
            <numerusform>%n sans résumé ni description</numerusform>
        </translation>
    </message>
    <message>
        <source>1 repeating, but never in the years the calendar shows</source>
        <translation>1 récurrent, mais jamais dans les années que montre le calendrier</translation>
    </message>
    <message numerus="yes">
        <source>%n repeating, but never in the years the calendar shows</source>
        <translation>
            <numerusform>%n récurrent, mais jamais dans les années que montre le calendrier</numerusform>
            <numerusform>%n récurrents, mais jamais dans les années que montre le calendrier</numerusform>
        </translation>
    </message>
    <message>
        <source>1 repeating event with more than %1 times; only its first %1 are added</source>
        <translation>1 événement récurrent plus de %1 fois&#xa0;; seules ses %1 premières occurrences sont ajoutées</translation>
    </message>
    <message numerus="yes">
        <source>%n repeating events with more than %1 times each; only the first %1 of each are added</source>
        <translation>
            <numerusform>%n événement récurrent plus de %1 fois&#xa0;; seules ses %1 premières occurrences sont ajoutées</numerusform>
            <numerusform>%n événements récurrents chacun plus de %1 fois&#xa0;; seules les %1 premières occurrences de chacun sont ajoutées</numerusform>
        </translation>
    </message>
    <message>
        <source>1 repeating by a rule the calendar cannot follow (every second or minute, or on a day that never comes); only its own time is added</source>
        <translation>1 récurrent selon une règle que le calendrier ne peut pas suivre (chaque seconde ou minute, ou un jour qui n’arrive jamais)&#xa0;; seule sa propre date est ajoutée</translation>
    </message>
    <message numerus="yes">
        <source>%n repeating by rules the calendar cannot follow (every second or minute, or on a day that never comes); only their own times are added</source>
        <translation>
            <numerusform>%n récurrent selon une règle que le calendrier ne peut pas suivre (chaque seconde ou minute, ou un jour qui n’arrive jamais)&#xa0;; seule sa propre date est ajoutée</numerusform>
            <numerusform>%n récurrents selon des règles que le calendrier ne peut pas suivre (chaque seconde ou minute, ou un jour qui n’arrive jamais)&#xa0;; seules leurs propres dates sont ajoutées</numerusform>
        </translation>
    </message>
    <message>
        <source>1 repeating in a way that takes too long to work out; only the times found are added</source>
        <translation>1 récurrent d’une façon trop longue à calculer&#xa0;; seules les dates trouvées sont ajoutées</translation>
    </message>
    <message numerus="yes">
        <source>%n repeating in ways that take too long to work out; only the times found are added</source>
        <translation>
            <numerusform>%n récurrent d’une façon trop longue à calculer&#xa0;; seules les dates trouvées sont ajoutées</numerusform>
            <numerusform>%n récurrents de façons trop longues à calculer&#xa0;; seules les dates trouvées sont ajoutées</numerusform>
        </translation>
    </message>
    <message>
        <source>1 event inside another part of the file than the calendar</source>
        <translation>1 événement placé dans une autre partie du fichier que le calendrier</translation>
    </message>
    <message numerus="yes">
        <source>%n events inside other parts of the file than the calendar</source>
        <translation>
            <numerusform>%n événement placé dans une autre partie du fichier que le calendrier</numerusform>
            <numerusform>%n événements placés dans d’autres parties du fichier que le calendrier</numerusform>
        </translation>
    </message>
    <message>
        <source>1 event shortened or lengthened to its block (a quarter-hour or an hour)</source>
        <translation>1 événement raccourci ou allongé à son bloc (un quart d’heure ou une heure)</translation>
    </message>
    <message numerus="yes">
        <source>%n events shortened or lengthened to their blocks (a quarter-hour or an hour)</source>
        <translation>
            <numerusform>%n événement raccourci ou allongé à son bloc (un quart d’heure ou une heure)</numerusform>
            <numerusform>%n événements raccourcis ou allongés à leurs blocs (un quart d’heure ou une heure)</numerusform>
        </translation>
    </message>
    <message>
        <source>1 event of several days, kept on its first day</source>
        <translation>1 événement de plusieurs jours, gardé à son premier jour</translation>
    </message>
    <message numerus="yes">
        <source>%n events of several days, kept on their first day</source>
        <translation>
            <numerusform>%n événement de plusieurs jours, gardé à son premier jour</numerusform>
            <numerusform>%n événements de plusieurs jours, gardés à leur premier jour</numerusform>
        </translation>
    </message>
    <message>
        <source>1 description left out</source>
        <translation>1 description laissée de côté</translation>
    </message>
    <message numerus="yes">
        <source>%n descriptions left out</source>
        <translation>
            <numerusform>%n description laissée de côté</numerusform>
            <numerusform>%n descriptions laissées de côté</numerusform>
        </translation>
    </message>
    <message>
        <source>1 location left out</source>
        <translation>1 lieu laissé de côté</translation>
    </message>
    <message numerus="yes">
        <source>%n locations left out</source>
        <translation>
            <numerusform>%n lieu laissé de côté</numerusform>
            <numerusform>%n lieux laissés de côté</numerusform>
        </translation>
    </message>
    <message>
        <source>1 list of attendees left out</source>
        <translation>1 liste de participants laissée de côté</translation>
    </message>
    <message numerus="yes">
        <source>%n lists of attendees left out</source>
        <translation>
            <numerusform>%n liste de participants laissée de côté</numerusform>
            <numerusform>%n listes de participants laissées de côté</numerusform>
        </translation>
    </message>
    <message>
        <source>1 event in a time zone the calendar does not know, read as local time</source>
        <translation>1 événement dans un fuseau horaire que le calendrier ne connaît pas, lu en heure locale</translation>
    </message>
    <message numerus="yes">
        <source>%n events in time zones the calendar does not know, read as local time</source>
        <translation>
            <numerusform>%n événement dans un fuseau horaire que le calendrier ne connaît pas, lu en heure locale</numerusform>
            <numerusform>%n événements dans des fuseaux horaires que le calendrier ne connaît pas, lus en heure locale</numerusform>
        </translation>
    </message>
    <message>
        <source>1 message shares its block with another</source>
        <translation>1 message partage son bloc avec un autre</translation>
    </message>
    <message numerus="yes">
        <source>%n messages share their block with another</source>
        <translation>
            <numerusform>%n message partage son bloc avec un autre</numerusform>
            <numerusform>%n messages partagent leur bloc avec un autre</numerusform>
        </translation>
    </message>
    <message>
        <source>Add 1 message from &quot;%1&quot;?</source>
        <translation>Ajouter 1 message depuis «&#xa0;%1&#xa0;»&#xa0;?</translation>
    </message>
    <message numerus="yes">
        <source>Add %n messages from &quot;%1&quot;?</source>
        <translation>
            <numerusform>Ajouter %n message depuis «&#xa0;%1&#xa0;»&#xa0;?</numerusform>
            <numerusform>Ajouter %n messages depuis «&#xa0;%1&#xa0;»&#xa0;?</numerusform>
        </translation>
    </message>
    <message>
        <source>Changed to fit the calendar:</source>
        <translation>Adaptés au calendrier&#xa0;:</translation>
    </message>
    <message>
        <source>Skipped (%1):</source>
        <translation>Ignorés (%1)&#xa0;:</translation>
    </message>
    <message>
        <source>Exported 1 message to &quot;%1&quot;.</source>
        <translation>1 message exporté vers «&#xa0;%1&#xa0;».</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n messages to &quot;%1&quot;.</source>
        <translation>
            <numerusform>%n message exporté vers «&#xa0;%1&#xa0;».</numerusform>
            <numerusform>%n messages exportés vers «&#xa0;%1&#xa0;».</numerusform>
        </translation>
    </message>
    <message>
        <source>1 message was left out: an empty text, or a block that is no date of the calendar.</source>
        <translation>1 message a été laissé de côté&#xa0;: un texte vide, ou un bloc qui n’est pas une date du calendrier.</translation>
    </message>
    <message numerus="yes">
        <source>%n messages were left out: an empty text, or a block that is no date of the calendar.</source>
        <translation>
            <numerusform>%n message a été laissé de côté&#xa0;: un texte vide, ou un bloc qui n’est pas une date du calendrier.</numerusform>
            <numerusform>%n messages ont été laissés de côté&#xa0;: un texte vide, ou un bloc qui n’est pas une date du calendrier.</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing to add from &quot;%1&quot;.</source>
        <translation>Rien à ajouter depuis «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>Skipped:</source>
        <translation>Ignorés&#xa0;:</translation>
    </message>
    <message>
        <source>1 alarm left out (reminders come from Options &gt; Reminders)</source>
        <translation>1 alarme laissée de côté (les rappels viennent d’Options &gt; Rappels)</translation>
    </message>
    <message numerus="yes">
        <source>%n alarms left out (reminders come from Options &gt; Reminders)</source>
        <translation>
            <numerusform>%n alarme laissée de côté (les rappels viennent d’Options &gt; Rappels)</numerusform>
            <numerusform>%n alarmes laissées de côté (les rappels viennent d’Options &gt; Rappels)</numerusform>
        </translation>
    </message>
    <message>
        <source>Each Occurrence as a &amp;Message</source>
        <translation>Chaque occurrence en &amp;message</translation>
    </message>
    <message>
        <source>1 event held already in this version or a newer one</source>
        <translation>1 événement déjà présent dans cette version ou une plus récente</translation>
    </message>
    <message numerus="yes">
        <source>%n events held already in these versions or newer ones</source>
        <translation>
            <numerusform>%n événement déjà présent dans cette version ou une plus récente</numerusform>
            <numerusform>%n événements déjà présents dans ces versions ou des plus récentes</numerusform>
        </translation>
    </message>
    <message>
        <source>1 cancellation of an event that is not here</source>
        <translation>1 annulation d’un événement absent</translation>
    </message>
    <message numerus="yes">
        <source>%n cancellations of events that are not here</source>
        <translation>
            <numerusform>%n annulation d’un événement absent</numerusform>
            <numerusform>%n annulations d’événements absents</numerusform>
        </translation>
    </message>
    <message>
        <source>1 message</source>
        <translation>1 message</translation>
    </message>
    <message numerus="yes">
        <source>%n messages</source>
        <translation>
            <numerusform>%n message</numerusform>
            <numerusform>%n messages</numerusform>
        </translation>
    </message>
    <message>
        <source>1 event that repeats, lasts or is an invitation</source>
        <translation>1 événement qui se répète, dure ou est une invitation</translation>
    </message>
    <message numerus="yes">
        <source>%n events that repeat, last or are invitations</source>
        <translation>
            <numerusform>%n événement qui se répète, dure ou est une invitation</numerusform>
            <numerusform>%n événements qui se répètent, durent ou sont des invitations</numerusform>
        </translation>
    </message>
    <message>
        <source>Add %1 and %2 from &quot;%3&quot;?</source>
        <translation>Ajouter %1 et %2 de «&#xa0;%3&#xa0;»&#xa0;?</translation>
    </message>
    <message>
        <source>Each event is kept whole, as one event with its rule, its times and everything else it carries.</source>
        <translation>Chaque événement est gardé entier, comme un seul événement avec sa règle, ses heures et tout ce qu’il porte.</translation>
    </message>
    <message>
        <source>1 event held is replaced by a newer version</source>
        <translation>1 événement présent est remplacé par une version plus récente</translation>
    </message>
    <message numerus="yes">
        <source>%n events held are replaced by newer versions</source>
        <translation>
            <numerusform>%n événement présent est remplacé par une version plus récente</numerusform>
            <numerusform>%n événements présents sont remplacés par des versions plus récentes</numerusform>
        </translation>
    </message>
    <message>
        <source>1 event or occurrence is cancelled and taken away</source>
        <translation>1 événement ou occurrence est annulé et retiré</translation>
    </message>
    <message numerus="yes">
        <source>%n events or occurrences are cancelled and taken away</source>
        <translation>
            <numerusform>%n événement ou occurrence est annulé et retiré</numerusform>
            <numerusform>%n événements ou occurrences sont annulés et retirés</numerusform>
        </translation>
    </message>
    <message>
        <source>Invitations:</source>
        <translation>Invitations&#xa0;:</translation>
    </message>
    <message>
        <source>1 event went with them, as it is kept.</source>
        <translation>1 événement les a accompagnés, tel qu’il est gardé.</translation>
    </message>
    <message numerus="yes">
        <source>%n events went with them, each as it is kept.</source>
        <translation>
            <numerusform>%n événement les a accompagnés, tel qu’il est gardé.</numerusform>
            <numerusform>%n événements les ont accompagnés, chacun tel qu’il est gardé.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>t_ical_plan_job</name>
    <message>
        <source>There is not enough memory to import &quot;%1&quot;.</source>
        <translation>La mémoire ne suffit pas pour importer «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>Unable to start the import of &quot;%1&quot;: %2.</source>
        <translation>Impossible de commencer l’importation de «&#xa0;%1&#xa0;»&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The import of &quot;%1&quot; sent what it could not have sent.</source>
        <translation>L’importation de «&#xa0;%1&#xa0;» a envoyé ce qu’elle ne pouvait pas envoyer.</translation>
    </message>
    <message>
        <source>The import of &quot;%1&quot; ended before it was done (signal %2).</source>
        <translation>L’importation de «&#xa0;%1&#xa0;» s’est terminée avant la fin (signal %2).</translation>
    </message>
    <message>
        <source>The import of &quot;%1&quot; ended before it was done (exit status %2).</source>
        <translation>L’importation de «&#xa0;%1&#xa0;» s’est terminée avant la fin (code de sortie %2).</translation>
    </message>
    <message>
        <source>The import of &quot;%1&quot; was cancelled.</source>
        <translation>L’importation de «&#xa0;%1&#xa0;» a été annulée.</translation>
    </message>
</context>
<context>
    <name>t_ical_reader</name>
    <message>
        <source>&quot;%1&quot; cannot be read: %2.</source>
        <translation>«&#xa0;%1&#xa0;» ne peut pas être lu&#xa0;: %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an iCalendar file.</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas un fichier iCalendar.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: line %2 is not valid iCalendar (%3).</source>
        <translation>«&#xa0;%1&#xa0;» ne peut pas être lu&#xa0;: la ligne %2 n’est pas de l’iCalendar valable (%3).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: it ends at line %2 in the middle of a calendar.</source>
        <translation>«&#xa0;%1&#xa0;» ne peut pas être lu&#xa0;: il s’arrête à la ligne %2 au milieu d’un calendrier.</translation>
    </message>
</context>
<context>
    <name>t_ini_file</name>
    <message>
        <source>Unable to write to %1</source>
        <translation>Impossible d’écrire dans %1</translation>
    </message>
</context>
<context>
    <name>t_input_file</name>
    <message>
        <source>File access denied (a named pipe is not a regular file)</source>
        <translation>Accès au fichier refusé (un tube nommé n’est pas un fichier ordinaire)</translation>
    </message>
    <message>
        <source>File access denied (a character device is not a regular file)</source>
        <translation>Accès au fichier refusé (un périphérique caractère n’est pas un fichier ordinaire)</translation>
    </message>
    <message>
        <source>File access denied (a block device is not a regular file)</source>
        <translation>Accès au fichier refusé (un périphérique bloc n’est pas un fichier ordinaire)</translation>
    </message>
    <message>
        <source>File access denied (a socket is not a regular file)</source>
        <translation>Accès au fichier refusé (une socket n’est pas un fichier ordinaire)</translation>
    </message>
    <message>
        <source>File access denied (a special file is not a regular file)</source>
        <translation>Accès au fichier refusé (un fichier spécial n’est pas un fichier ordinaire)</translation>
    </message>
    <message>
        <source>File access denied (a symbolic link, which is not followed)</source>
        <translation>Accès au fichier refusé (un lien symbolique, qui n’est pas suivi)</translation>
    </message>
</context>
<context>
    <name>t_joining_marks</name>
    <message>
        <source>Its first line is not &quot;%1&quot;, so it is not a file of the marks of imported messages</source>
        <translation>Sa première ligne n’est pas «&#xa0;%1&#xa0;», ce n’est donc pas un fichier des marques des messages importés</translation>
    </message>
    <message>
        <source>It is empty, so it is not a file of the marks of imported messages</source>
        <translation>Il est vide, ce n’est donc pas un fichier des marques des messages importés</translation>
    </message>
    <message>
        <source>There is not enough memory for them</source>
        <translation>La mémoire ne suffit pas pour elles</translation>
    </message>
    <message>
        <source>It holds %1 MiB, more than the %2 MiB that the marks of the largest data file can take, so it is not a file of the marks of imported messages</source>
        <translation>Il contient %1 Mio, plus que les %2 Mio que peuvent occuper les marques du plus grand fichier de données, ce n’est donc pas un fichier des marques des messages importés</translation>
    </message>
    <message>
        <source>There is not enough memory to read it</source>
        <translation>La mémoire ne suffit pas pour le lire</translation>
    </message>
</context>
<context>
    <name>t_message_edit</name>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Message for %1</source>
        <translation>Message pour %1</translation>
    </message>
</context>
<context>
    <name>t_message_history</name>
    <message>
        <source>Entry &quot;%1&quot;</source>
        <translation>Saisie «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Delete &quot;%1&quot;</source>
        <translation>Suppression de «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Import of 1 Message</source>
        <translation>Importation d’1 message</translation>
    </message>
    <message numerus="yes">
        <source>Import of %n Messages</source>
        <translation>
            <numerusform>Importation de %n message</numerusform>
            <numerusform>Importation de %n messages</numerusform>
        </translation>
    </message>
    <message>
        <source>Move &quot;%1&quot;</source>
        <translation>Déplacement de «&#xa0;%1&#xa0;»</translation>
    </message>
    <message numerus="yes">
        <source>Move of %n Messages</source>
        <translation>
            <numerusform>Déplacement de %n message</numerusform>
            <numerusform>Déplacement de %n messages</numerusform>
        </translation>
    </message>
    <message>
        <source>Change &quot;%1&quot;</source>
        <translation>Modification de «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Import of 1 Event</source>
        <translation>Importation de 1 événement</translation>
    </message>
    <message numerus="yes">
        <source>Import of %n Events</source>
        <translation>
            <numerusform>Importation de %n événement</numerusform>
            <numerusform>Importation de %n événements</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 and 1 Event</source>
        <translation>%1 et 1 événement</translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n Events</source>
        <translation>
            <numerusform>%1 et %n événement</numerusform>
            <numerusform>%1 et %n événements</numerusform>
        </translation>
    </message>
    <message>
        <source>Sync: %1 received</source>
        <translation>Synchronisation&#xa0;: %1 reçus</translation>
    </message>
</context>
<context>
    <name>t_message_log</name>
    <message>
        <source>This block is not a real date; nothing was stored.</source>
        <translation>Ce bloc n’est pas une vraie date&#xa0;; rien n’a été enregistré.</translation>
    </message>
    <message>
        <source>There is no block at the centre; nothing was stored.</source>
        <translation>Il n’y a pas de bloc au centre&#xa0;; rien n’a été enregistré.</translation>
    </message>
    <message>
        <source>A message cannot hold a line break; nothing was stored.</source>
        <translation>Un message ne peut pas contenir de saut de ligne&#xa0;; rien n’a été enregistré.</translation>
    </message>
</context>
<context>
    <name>t_message_store</name>
    <message>
        <source>Messages entered now will be saved to &quot;%1&quot;.</source>
        <translation>Les messages saisis maintenant seront enregistrés dans «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>This message would make &quot;%1&quot; larger than %2 MiB, the largest data file the program loads; nothing was added.</source>
        <translation>Ce message rendrait «&#xa0;%1&#xa0;» plus grand que %2 Mio, le plus grand fichier de données que le programme charge&#xa0;; rien n’a été ajouté.</translation>
    </message>
    <message numerus="yes">
        <source>These %n messages would make &quot;%1&quot; larger than %2 MiB, the largest data file the program loads; nothing was added.</source>
        <translation>
            <numerusform>Ces %n messages rendraient «&#xa0;%1&#xa0;» plus grand que %2 Mio, le plus grand fichier de données que le programme charge&#xa0;; rien n’a été ajouté.</numerusform>
            <numerusform>Ces %n messages rendraient «&#xa0;%1&#xa0;» plus grand que %2 Mio, le plus grand fichier de données que le programme charge&#xa0;; rien n’a été ajouté.</numerusform>
        </translation>
    </message>
    <message>
        <source>That block has begun already; a message moves only to a block still to come. Nothing was moved.</source>
        <translation>Ce bloc a déjà commencé&#xa0;; un message ne se déplace que vers un bloc à venir. Rien n’a été déplacé.</translation>
    </message>
    <message>
        <source>Its events are not shown, and the file is left as it is. Events made now will be saved to &quot;%1&quot;.</source>
        <translation>Ses événements ne sont pas montrés, et le fichier reste tel quel. Les événements créés maintenant seront enregistrés dans «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>1 event in &quot;%1&quot; cannot be shown (%2). It stays in the file as it is.</source>
        <translation>1 événement de «&#xa0;%1&#xa0;» ne peut pas être montré (%2). Il reste dans le fichier tel quel.</translation>
    </message>
    <message numerus="yes">
        <source>%n events in &quot;%1&quot; cannot be shown (%2). They stay in the file as they are.</source>
        <translation>
            <numerusform>%n événement de «&#xa0;%1&#xa0;» ne peut pas être montré (%2). Il reste dans le fichier tel quel.</numerusform>
            <numerusform>%n événements de «&#xa0;%1&#xa0;» ne peuvent pas être montrés (%2). Ils restent dans le fichier tels quels.</numerusform>
        </translation>
    </message>
    <message>
        <source>An event needs a text; nothing was stored.</source>
        <translation>Un événement a besoin d’un texte&#xa0;; rien n’a été enregistré.</translation>
    </message>
    <message>
        <source>This event is gone; nothing was changed.</source>
        <translation>Cet événement n’existe plus&#xa0;; rien n’a été modifié.</translation>
    </message>
    <message>
        <source>This event is gone; nothing was deleted.</source>
        <translation>Cet événement n’existe plus&#xa0;; rien n’a été supprimé.</translation>
    </message>
    <message>
        <source>That message belongs to the server&apos;s calendar (an event that repeats or lasts longer than the block): move or change it there. Nothing was moved.</source>
        <translation>Ce message appartient au calendrier du serveur (un événement qui se répète ou dure plus longtemps que le bloc)&#xa0;: déplacez-le ou modifiez-le là-bas. Rien n’a été déplacé.</translation>
    </message>
    <message>
        <source>%1. The next save moves it to &quot;%2&quot;, so that nothing is written over it. Blocks that several imported or synced events share show only their last message until they are imported again.</source>
        <translation>%1. Le prochain enregistrement le déplace vers «&#xa0;%2&#xa0;», afin que rien ne soit écrit par-dessus. Les blocs que partagent plusieurs événements importés ou synchronisés ne montrent que leur dernier message jusqu’à ce qu’ils soient importés à nouveau.</translation>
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
        <translation>&amp;Annuler</translation>
    </message>
</context>
<context>
    <name>t_password_source</name>
    <message>
        <source>the &quot;Password Command&quot; is empty</source>
        <translation>la &quot;Password Command&quot; est vide</translation>
    </message>
    <message>
        <source>the &quot;Password Command&quot; (%1) printed no password</source>
        <translation>la &quot;Password Command&quot; (%1) n’a affiché aucun mot de passe</translation>
    </message>
    <message>
        <source>the &quot;Password Command&quot; (%1) cannot be started</source>
        <translation>la &quot;Password Command&quot; (%1) ne peut pas être lancée</translation>
    </message>
    <message>
        <source>the &quot;Password Command&quot; (%1) failed</source>
        <translation>la &quot;Password Command&quot; (%1) a échoué</translation>
    </message>
    <message>
        <source>the &quot;Password Command&quot; (%1) did not end within a minute</source>
        <translation>la &quot;Password Command&quot; (%1) ne s’est pas terminée en une minute</translation>
    </message>
    <message>
        <source>no password is kept for this server; enter it under Options &gt; Calendar Server</source>
        <translation>aucun mot de passe n’est conservé pour ce serveur&#xa0;; saisissez-le dans Options &gt; Serveur de calendrier</translation>
    </message>
    <message>
        <source>the desktop&apos;s secret service did not answer (%1)</source>
        <translation>le gestionnaire de mots de passe du bureau n’a pas répondu (%1)</translation>
    </message>
    <message>
        <source>the desktop&apos;s secret service did not keep the password (%1)</source>
        <translation>le gestionnaire de mots de passe du bureau n’a pas conservé le mot de passe (%1)</translation>
    </message>
    <message>
        <source>the &quot;Password Command&quot; (%1) printed more than %2 KiB; a password is its first line</source>
        <translation>la &quot;Password Command&quot; (%1) a affiché plus de %2 Kio&#xa0;; un mot de passe en est la première ligne</translation>
    </message>
    <message>
        <source>no session bus runs on this desktop, so no secret service can keep the password</source>
        <translation>aucun bus de session ne tourne sur ce bureau, aucun gestionnaire de mots de passe ne peut donc conserver le mot de passe</translation>
    </message>
    <message>
        <source>no secret service (GNOME Keyring, KWallet) runs on this desktop to keep the password</source>
        <translation>aucun gestionnaire de mots de passe (GNOME Keyring, KWallet) ne tourne sur ce bureau pour conserver le mot de passe</translation>
    </message>
</context>
<context>
    <name>t_print_commands</name>
    <message>
        <source>Unable to print to the printer &quot;%1&quot;.</source>
        <translation>Impossible d’imprimer sur l’imprimante «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>Unable to print to &quot;%1&quot;.</source>
        <translation>Impossible d’imprimer dans «&#xa0;%1&#xa0;».</translation>
    </message>
</context>
<context>
    <name>t_program_files</name>
    <message>
        <source>Vellamoor cannot find a folder for your files: neither XDG_DATA_HOME nor HOME names one, and your account has no home folder.</source>
        <translation>Vellamoor ne trouve pas de dossier pour vos fichiers&#xa0;: ni XDG_DATA_HOME ni HOME n’en indiquent, et votre compte n’a pas de dossier personnel.</translation>
    </message>
    <message>
        <source>Cannot make the folder &quot;%1&quot; for your files: %2</source>
        <translation>Impossible de créer le dossier «&#xa0;%1&#xa0;» pour vos fichiers&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>t_program_location</name>
    <message>
        <source>not an absolute path</source>
        <translation>pas un chemin absolu</translation>
    </message>
</context>
<context>
    <name>t_program_lock</name>
    <message>
        <source>is a symbolic link</source>
        <translation>est un lien symbolique</translation>
    </message>
    <message>
        <source>is a folder</source>
        <translation>est un dossier</translation>
    </message>
    <message>
        <source>is a named pipe</source>
        <translation>est un tube nommé</translation>
    </message>
    <message>
        <source>is a socket</source>
        <translation>est une socket</translation>
    </message>
    <message>
        <source>is a device</source>
        <translation>est un périphérique</translation>
    </message>
    <message>
        <source>is no regular file</source>
        <translation>n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>belongs to another user</source>
        <translation>appartient à un autre utilisateur</translation>
    </message>
    <message>
        <source>has more than one name</source>
        <translation>a plus d’un nom</translation>
    </message>
    <message>
        <source>holds something other than a process number</source>
        <translation>contient autre chose qu’un numéro de processus</translation>
    </message>
    <message>
        <source>The lock file &quot;%1&quot; %2, so it is not one that Vellamoor made. It was left as it is and nothing was done: remove it if no copy of Vellamoor runs on these files, then start again.</source>
        <translation>Le fichier de verrou «&#xa0;%1&#xa0;» %2&#xa0;: ce n’est donc pas Vellamoor qui l’a créé. Il a été laissé tel quel et rien n’a été fait&#xa0;: supprimez-le si aucune copie de Vellamoor ne fonctionne sur ces fichiers, puis relancez.</translation>
    </message>
    <message>
        <source>cannot be examined (%1)</source>
        <translation>ne peut pas être examiné (%1)</translation>
    </message>
    <message>
        <source>cannot be read (%1)</source>
        <translation>ne peut pas être lu (%1)</translation>
    </message>
</context>
<context>
    <name>t_program_run</name>
    <message>
        <source>

The messages are still in memory. Saving is tried again every few seconds, after the next change and when Vellamoor closes.</source>
        <translation>

Les messages sont toujours en mémoire. L’enregistrement est retenté toutes les quelques secondes, après la prochaine modification et à la fermeture de Vellamoor.</translation>
    </message>
    <message>
        <source>the messages could not be saved to %1; they are in %2</source>
        <translation>les messages n’ont pas pu être enregistrés dans %1&#xa0;; ils sont dans %2</translation>
    </message>
    <message>
        <source>the messages could not be saved to %1 or beside it (%2); they are in %3</source>
        <translation>les messages n’ont pu être enregistrés ni dans %1 ni à côté (%2)&#xa0;; ils sont dans %3</translation>
    </message>
    <message>
        <source>the messages could not be saved anywhere (%1); these are the lines of %2:</source>
        <translation>les messages n’ont pu être enregistrés nulle part (%1)&#xa0;; voici les lignes de %2&#xa0;:</translation>
    </message>
    <message>
        <source>%1 could not be read at the start, so nothing is synced until Vellamoor starts with it readable</source>
        <translation>%1 n’a pas pu être lu au démarrage, donc rien n’est synchronisé tant que Vellamoor ne démarre pas avec un fichier lisible</translation>
    </message>
</context>
<context>
    <name>t_repeat_panel</name>
    <message>
        <source>Once</source>
        <translation>Une fois</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Chaque jour</translation>
    </message>
    <message>
        <source>Every weekday</source>
        <translation>Chaque jour ouvré</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Chaque semaine</translation>
    </message>
    <message>
        <source>Every two weeks</source>
        <translation>Toutes les deux semaines</translation>
    </message>
    <message>
        <source>Monthly on day %1</source>
        <translation>Chaque mois le %1</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Chaque mois</translation>
    </message>
    <message>
        <source>first</source>
        <translation>premier</translation>
    </message>
    <message>
        <source>second</source>
        <translation>deuxième</translation>
    </message>
    <message>
        <source>third</source>
        <translation>troisième</translation>
    </message>
    <message>
        <source>fourth</source>
        <translation>quatrième</translation>
    </message>
    <message>
        <source>Monthly on the %1 %2</source>
        <translation>Chaque mois le %1 %2</translation>
    </message>
    <message>
        <source>last</source>
        <translation>dernier</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>Chaque année</translation>
    </message>
    <message>
        <source>Its own rule</source>
        <translation>Sa propre règle</translation>
    </message>
    <message>
        <source> year</source>
        <translation> an</translation>
    </message>
    <message>
        <source> years</source>
        <translation> ans</translation>
    </message>
    <message>
        <source> month</source>
        <translation> mois</translation>
    </message>
    <message>
        <source> months</source>
        <translation> mois</translation>
    </message>
    <message>
        <source> hour</source>
        <translation> heure</translation>
    </message>
    <message>
        <source> hours</source>
        <translation> heures</translation>
    </message>
    <message>
        <source> quarter-hour</source>
        <translation> quart d’heure</translation>
    </message>
    <message>
        <source> quarter-hours</source>
        <translation> quarts d’heure</translation>
    </message>
    <message>
        <source> day</source>
        <translation> jour</translation>
    </message>
    <message>
        <source> days</source>
        <translation> jours</translation>
    </message>
    <message>
        <source>How a text entered in the line above repeats (Ctrl+Shift+R)</source>
        <translation>Comment se répète un texte saisi dans la ligne au-dessus (Ctrl+Maj+R)</translation>
    </message>
    <message>
        <source>How long it lasts, in blocks of the size entered on (Ctrl+Shift+L)</source>
        <translation>Combien de temps il dure, en blocs de la taille où il est saisi (Ctrl+Maj+L)</translation>
    </message>
    <message>
        <source>No end</source>
        <translation>Sans fin</translation>
    </message>
    <message>
        <source>Until</source>
        <translation>Jusqu’au</translation>
    </message>
    <message>
        <source>Times</source>
        <translation>Fois</translation>
    </message>
    <message>
        <source>Where the repetition ends (Ctrl+Shift+E)</source>
        <translation>Où la répétition s’arrête (Ctrl+Maj+E)</translation>
    </message>
    <message>
        <source>The last day an occurrence may fall on</source>
        <translation>Le dernier jour où une occurrence peut tomber</translation>
    </message>
    <message>
        <source>How many times it occurs, the first one included</source>
        <translation>Combien de fois il a lieu, la première comprise</translation>
    </message>
</context>
<context>
    <name>t_run_sync</name>
    <message>
        <source>Syncing...</source>
        <translation>Synchronisation…</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret service keeps no password for %1. Enter it; once the server takes it, the secret service keeps it.</source>
        <translation>Le gestionnaire de mots de passe du bureau ne conserve aucun mot de passe pour %1. Saisissez-le&#xa0;; dès que le serveur l’accepte, le gestionnaire le conserve.</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret service does not answer, so the password for %1 cannot be kept. Enter it; Vellamoor uses it until it ends and asks for it again at the next start.</source>
        <translation>Le gestionnaire de mots de passe du bureau ne répond pas, le mot de passe de %1 ne peut donc pas être conservé. Saisissez-le&#xa0;; Vellamoor l’utilise jusqu’à sa fermeture et le redemande au prochain démarrage.</translation>
    </message>
    <message>
        <source>Sync off: no password given (File &gt; Sync Now asks again)</source>
        <translation>Synchronisation arrêtée&#xa0;: aucun mot de passe donné (Fichier &gt; Synchroniser maintenant le redemande)</translation>
    </message>
    <message>
        <source>Synced %1</source>
        <translation>Synchronisé à %1</translation>
    </message>
    <message>
        <source>The server refused the password for %1. Enter it again.</source>
        <translation>Le serveur a refusé le mot de passe de %1. Saisissez-le à nouveau.</translation>
    </message>
    <message>
        <source>Sync failed: %1</source>
        <translation>La synchronisation a échoué&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>Sync off: %1</source>
        <translation>Synchronisation désactivée&#xa0;: %1</translation>
    </message>
    <message>
        <source>Sync held: %1</source>
        <translation>Synchronisation retenue&#xa0;: %1</translation>
    </message>
    <message>
        <source>delete %1 of the %2 synced messages here</source>
        <translation>supprimer ici %1 des %2 messages synchronisés</translation>
    </message>
    <message>
        <source>delete %1 of the %2 events on the server</source>
        <translation>supprimer %1 des %2 événements sur le serveur</translation>
    </message>
    <message>
        <source>Syncing with the calendar &quot;%1&quot; would %2 at once. That happens when one side was emptied or replaced, or when the other device deleted them.

Sync and make these deletions?</source>
        <translation>La synchronisation avec le calendrier «&#xa0;%1&#xa0;» devrait %2 d’un coup. Cela arrive quand un côté a été vidé ou remplacé, ou quand l’autre appareil les a supprimés.

Synchroniser et effectuer ces suppressions&#xa0;?</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <comment>both deletions</comment>
        <translation>%1 et %2</translation>
    </message>
</context>
<context>
    <name>t_safe_write</name>
    <message>
        <source>File access denied</source>
        <translation>Accès au fichier refusé</translation>
    </message>
</context>
<context>
    <name>t_series_question</name>
    <message>
        <source>&quot;%1&quot; repeats. Delete which of its occurrences?</source>
        <translation>«&#xa0;%1&#xa0;» se répète. Supprimer quelles occurrences&#xa0;?</translation>
    </message>
    <message>
        <source>&quot;%1&quot; repeats. Change which of its occurrences?</source>
        <translation>«&#xa0;%1&#xa0;» se répète. Modifier quelles occurrences&#xa0;?</translation>
    </message>
    <message>
        <source>&amp;Only This One</source>
        <translation>&amp;Celle-ci seulement</translation>
    </message>
    <message>
        <source>This and &amp;Following</source>
        <translation>Celle-ci et les &amp;suivantes</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>&amp;Toutes</translation>
    </message>
</context>
<context>
    <name>t_sync_engine</name>
    <message>
        <source>Synced with %1: %2 received, %3 sent, 1 conflict</source>
        <translation>Synchronisé avec %1&#xa0;: %2 reçus, %3 envoyés, 1 conflit</translation>
    </message>
    <message numerus="yes">
        <source>Synced with %1: %2 received, %3 sent, %n conflicts</source>
        <translation>
            <numerusform>Synchronisé avec %1&#xa0;: %2 reçus, %3 envoyés, %n conflit</numerusform>
            <numerusform>Synchronisé avec %1&#xa0;: %2 reçus, %3 envoyés, %n conflits</numerusform>
        </translation>
    </message>
    <message>
        <source>%1; it is made afresh from the server&apos;s events and the messages, and nothing is deleted</source>
        <translation>%1&#xa0;; il est reconstitué à partir des événements du serveur et des messages, et rien n’est supprimé</translation>
    </message>
    <message>
        <source>the server has no calendar named &quot;%1&quot;</source>
        <translation>le serveur n’a pas de calendrier nommé «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>the server has no calendar named &quot;%1&quot; (it has %2)</source>
        <translation>le serveur n’a pas de calendrier nommé «&#xa0;%1&#xa0;» (il a %2)</translation>
    </message>
    <message>
        <source>The server&apos;s event %1 cannot be read (%2); it is left as it is</source>
        <translation>L’événement %1 du serveur ne peut pas être lu (%2)&#xa0;; il est laissé tel quel</translation>
    </message>
    <message>
        <source>The server&apos;s copy of %1 changed during this sync; the next sync keeps both</source>
        <translation>La copie de %1 sur le serveur a changé pendant cette synchronisation&#xa0;; la prochaine synchronisation garde les deux</translation>
    </message>
    <message>
        <source>The log could not be written: %1</source>
        <translation>Le journal n’a pas pu être écrit&#xa0;: %1</translation>
    </message>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>Impossible d’écrire dans %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>The server named 1 item outside the calendar (%1); it was left alone</source>
        <translation>Le serveur a nommé 1 élément hors du calendrier (%1)&#xa0;; il n’a pas été touché</translation>
    </message>
    <message numerus="yes">
        <source>The server named %n items outside the calendar (%1); they were left alone</source>
        <translation>
            <numerusform>Le serveur a nommé %n élément hors du calendrier (%1)&#xa0;; il n’a pas été touché</numerusform>
            <numerusform>Le serveur a nommé %n éléments hors du calendrier (%1)&#xa0;; ils n’ont pas été touchés</numerusform>
        </translation>
    </message>
    <message>
        <source>the sync would delete %1 of the %2 synced messages here, so it did nothing; it goes ahead once the removals are confirmed</source>
        <translation>la synchronisation supprimerait ici %1 des %2 messages synchronisés, elle n’a donc rien fait&#xa0;; elle se poursuit une fois les suppressions confirmées</translation>
    </message>
    <message>
        <source>the sync would delete %1 of the %2 events of &quot;%3&quot; on the server, so it did nothing; it goes ahead once the removals are confirmed</source>
        <translation>la synchronisation supprimerait %1 des %2 événements de «&#xa0;%3&#xa0;» sur le serveur, elle n’a donc rien fait&#xa0;; elle se poursuit une fois les suppressions confirmées</translation>
    </message>
    <message>
        <source>the sync would delete %1 of the %2 synced messages here and %3 of the %4 events of &quot;%5&quot; on the server, so it did nothing; it goes ahead once the removals are confirmed</source>
        <translation>la synchronisation supprimerait ici %1 des %2 messages synchronisés et %3 des %4 événements de «&#xa0;%5&#xa0;» sur le serveur, elle n’a donc rien fait&#xa0;; elle se poursuit une fois les suppressions confirmées</translation>
    </message>
    <message>
        <source>%1 could not be read, so nothing is synced until it can be (%2)</source>
        <translation>%1 n’a pas pu être lu, donc rien n’est synchronisé tant qu’il ne peut pas l’être (%2)</translation>
    </message>
    <message>
        <source>%1 is not the data file the last sync was made with: none of the messages that sync left is in it, so nothing is synced. To sync this data file with the calendar, delete %2; the next sync then keeps what both hold and deletes nothing</source>
        <translation>%1 n’est pas le fichier de données de la dernière synchronisation&#xa0;: aucun des messages qu’elle a laissés ne s’y trouve, donc rien n’est synchronisé. Pour synchroniser ce fichier de données avec le calendrier, supprimez %2&#xa0;; la synchronisation suivante garde alors ce que les deux côtés contiennent et ne supprime rien</translation>
    </message>
    <message>
        <source>the messages could not be saved, so nothing of this sync was kept (%1)</source>
        <translation>les messages n’ont pas pu être enregistrés, donc rien de cette synchronisation n’a été gardé (%1)</translation>
    </message>
    <message>
        <source>The server&apos;s events would make &quot;%1&quot; larger than %2 MiB, the largest events file the program loads; nothing was added.</source>
        <translation>Les événements du serveur rendraient «&#xa0;%1&#xa0;» plus grand que %2&#xa0;Mio, le plus grand fichier d’événements que le programme charge&#xa0;; rien n’a été ajouté.</translation>
    </message>
    <message>
        <source>%1 could not be read, so nothing is synced until it can be; the events made meanwhile are kept in %2</source>
        <translation>%1 n’a pas pu être lu, donc rien n’est synchronisé tant qu’il ne peut pas l’être&#xa0;; les événements créés entre-temps sont gardés dans %2</translation>
    </message>
</context>
<context>
    <name>t_sync_menu</name>
    <message>
        <source>The password is used until the program ends: %1. It will be asked for again at the next start.</source>
        <translation>Le mot de passe est utilisé jusqu’à la fermeture du programme&#xa0;: %1. Il sera redemandé au prochain démarrage.</translation>
    </message>
    <message>
        <source>Read-only, kept by the server&apos;s calendar: </source>
        <translation>En lecture seule, tenu par le calendrier du serveur&#xa0;: </translation>
    </message>
    <message>
        <source>The other messages of this block belong to the server&apos;s calendar (an event that repeats or lasts longer than the block): change or delete them there.</source>
        <translation>Les autres messages de ce bloc appartiennent au calendrier du serveur (un événement qui se répète ou dure plus longtemps que le bloc)&#xa0;: modifiez-les ou supprimez-les là-bas.</translation>
    </message>
    <message>
        <source>Delete and Sync</source>
        <translation>Supprimer et synchroniser</translation>
    </message>
    <message>
        <source>Not Now</source>
        <translation>Pas maintenant</translation>
    </message>
</context>
<context>
    <name>t_sync_merge</name>
    <message>
        <source>Changed on the server and here, %1: both kept, the server&apos;s event and this calendar&apos;s %2</source>
        <translation>Modifié sur le serveur et ici, %1&#xa0;: les deux sont gardés, l’événement du serveur et %2 d’ici</translation>
    </message>
    <message>
        <source>Changed on the server and here, %1: both kept, the server&apos;s %2 and this calendar&apos;s %3</source>
        <translation>Modifié sur le serveur et ici, %1&#xa0;: les deux sont gardés, %2 du serveur et %3 d’ici</translation>
    </message>
    <message>
        <source>First sync with %1: the calendar and this folder both held messages, and both are kept whole: %2 received, %3 to send, %4 already on both sides; nothing is removed on either side</source>
        <translation>Première synchronisation avec %1&#xa0;: le calendrier et ce dossier contenaient tous deux des messages, et les deux sont gardés entiers&#xa0;: %2 reçus, %3 à envoyer, %4 déjà des deux côtés&#xa0;; rien n’est retiré d’aucun côté</translation>
    </message>
    <message>
        <source>The event %1 changed on the server and here: both kept, this calendar&apos;s as an event of its own</source>
        <translation>L’événement %1 a été modifié sur le serveur et ici&#xa0;: les deux sont gardés, celui d’ici comme un événement à part</translation>
    </message>
</context>
<context>
    <name>t_sync_state</name>
    <message>
        <source>the sync state is damaged (%1)</source>
        <translation>l’état de synchronisation est endommagé (%1)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no text</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas un texte</translation>
    </message>
    <message>
        <source>a list of messages is missing</source>
        <translation>une liste de messages manque</translation>
    </message>
    <message>
        <source>a message is not block and text</source>
        <translation>un message n’est pas fait d’un bloc et d’un texte</translation>
    </message>
    <message>
        <source>a block field is no number</source>
        <translation>un champ de bloc n’est pas un nombre</translation>
    </message>
    <message>
        <source>a block field is out of range</source>
        <translation>un champ de bloc est hors limites</translation>
    </message>
    <message>
        <source>no state at the top</source>
        <translation>pas d’état au début</translation>
    </message>
    <message>
        <source>an unknown version</source>
        <translation>une version inconnue</translation>
    </message>
    <message>
        <source>the list of events is missing</source>
        <translation>la liste des événements manque</translation>
    </message>
    <message>
        <source>an event is not a record</source>
        <translation>un événement n’est pas un enregistrement</translation>
    </message>
    <message>
        <source>an event has no address</source>
        <translation>un événement n’a pas d’adresse</translation>
    </message>
    <message>
        <source>no header</source>
        <translation>pas d’en-tête</translation>
    </message>
    <message>
        <source>text after the state</source>
        <translation>du texte après l’état</translation>
    </message>
    <message>
        <source>the events are missing</source>
        <translation>les événements manquent</translation>
    </message>
    <message>
        <source>the events are cut or followed by more</source>
        <translation>les événements sont tronqués ou suivis d’autre chose</translation>
    </message>
    <message>
        <source>the events are not those written with the header</source>
        <translation>les événements ne sont pas ceux écrits avec l’en-tête</translation>
    </message>
    <message>
        <source>the sync state %1 cannot be read</source>
        <translation>l’état de synchronisation %1 ne peut pas être lu</translation>
    </message>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>Impossible d’écrire dans %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>the sync state %1 is larger than %2 MiB</source>
        <translation>l’état de synchronisation %1 dépasse %2 Mio</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no count</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas un nombre</translation>
    </message>
    <message>
        <source>the journal is no list</source>
        <translation>le journal n’est pas une liste</translation>
    </message>
    <message>
        <source>a journal entry is not block and origin</source>
        <translation>une entrée du journal n’est pas un bloc et une origine</translation>
    </message>
    <message>
        <source>a journal entry has an unknown origin</source>
        <translation>une entrée du journal a une origine inconnue</translation>
    </message>
    <message>
        <source>the moves are no list</source>
        <translation>les déplacements ne sont pas une liste</translation>
    </message>
    <message>
        <source>a move is not two blocks and a text</source>
        <translation>un déplacement n’est pas deux blocs et un texte</translation>
    </message>
    <message>
        <source>the end of an event is no number</source>
        <translation>la fin d’un événement n’est pas un nombre</translation>
    </message>
</context>
<context>
    <name>t_top_level_block</name>
    <message>
        <source>Years</source>
        <comment>the outermost block&apos;s title</comment>
        <translation>Années</translation>
    </message>
</context>
<context>
    <name>t_view_page</name>
    <message>
        <source>Years: %1–%2</source>
        <translation>Années&#xa0;: %1–%2</translation>
    </message>
    <message>
        <source>Year: %1</source>
        <translation>Année&#xa0;: %1</translation>
    </message>
    <message>
        <source>Month: %1 %2</source>
        <translation>Mois&#xa0;: %1 %2</translation>
    </message>
    <message>
        <source>Day: %1</source>
        <translation>Jour&#xa0;: %1</translation>
    </message>
    <message>
        <source>Hour: %1, %2</source>
        <translation>Heure&#xa0;: %1, %2</translation>
    </message>
    <message>
        <source>Quarter-hour: %1, %2</source>
        <translation>Quart d’heure&#xa0;: %1, %2</translation>
    </message>
</context>
<context>
    <name>t_view_pdf</name>
    <message>
        <source>%1 landscape</source>
        <translation>%1 paysage</translation>
    </message>
    <message>
        <source>%1 portrait</source>
        <translation>%1 portrait</translation>
    </message>
    <message>
        <source>The page size cannot be used for a PDF.</source>
        <translation>Ce format de page ne peut pas servir pour un PDF.</translation>
    </message>
    <message>
        <source>Unable to start a PDF.</source>
        <translation>Impossible de commencer un PDF.</translation>
    </message>
    <message>
        <source>Unable to finish the PDF.</source>
        <translation>Impossible de terminer le PDF.</translation>
    </message>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>Impossible d’écrire dans %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Exported the view to %1 (%2; %3)</source>
        <translation>Vue exportée vers %1 (%2&#xa0;; %3)</translation>
    </message>
    <message>
        <source>Exported the agenda to %1 (%2; 1 page; %3)</source>
        <translation>Agenda exporté vers %1 (%2&#xa0;; 1 page&#xa0;; %3)</translation>
    </message>
    <message numerus="yes">
        <source>Exported the agenda to %1 (%2; %n pages; %3)</source>
        <translation>
            <numerusform>Agenda exporté vers %1 (%2&#xa0;; %n page&#xa0;; %3)</numerusform>
            <numerusform>Agenda exporté vers %1 (%2&#xa0;; %n pages&#xa0;; %3)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>t_window_actions</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>É&amp;dition</translation>
    </message>
    <message>
        <source>&amp;Level</source>
        <translation>&amp;Niveau</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>View &amp;Log...</source>
        <translation>Afficher le &amp;journal...</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>&amp;Rechercher...</translation>
    </message>
    <message>
        <source>&amp;Export to iCalendar...</source>
        <translation>&amp;Exporter vers iCalendar...</translation>
    </message>
    <message>
        <source>&amp;Import from iCalendar...</source>
        <translation>&amp;Importer depuis iCalendar...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>Im&amp;primer...</translation>
    </message>
    <message>
        <source>Sync &amp;Now</source>
        <translation>&amp;Synchroniser maintenant</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Rétablir</translation>
    </message>
    <message>
        <source>&amp;Year</source>
        <translation>A&amp;nnée</translation>
    </message>
    <message>
        <source>&amp;Month</source>
        <translation>&amp;Mois</translation>
    </message>
    <message>
        <source>&amp;Day</source>
        <translation>&amp;Jour</translation>
    </message>
    <message>
        <source>&amp;Hour</source>
        <translation>&amp;Heure</translation>
    </message>
    <message>
        <source>&amp;Qtr. Hour</source>
        <translation>&amp;Quart d’heure</translation>
    </message>
    <message>
        <source>&amp;Today</source>
        <translation>&amp;Aujourd’hui</translation>
    </message>
    <message>
        <source>&amp;Go to Date...</source>
        <translation>Aller à la &amp;date...</translation>
    </message>
    <message>
        <source>&amp;Hints</source>
        <translation>&amp;Astuces</translation>
    </message>
    <message>
        <source>Set &amp;Fonts...</source>
        <translation>&amp;Polices...</translation>
    </message>
    <message>
        <source>&amp;Titles (Font and Color only)...</source>
        <translation>&amp;Titres (police et couleur seulement)...</translation>
    </message>
    <message>
        <source>Set &amp;Colors...</source>
        <translation>C&amp;ouleurs...</translation>
    </message>
    <message>
        <source>&amp;Blocks...</source>
        <translation>&amp;Blocs...</translation>
    </message>
    <message>
        <source>&amp;Crosshair...</source>
        <translation>&amp;Réticule...</translation>
    </message>
    <message>
        <source>Bac&amp;kground...</source>
        <translation>&amp;Arrière-plan...</translation>
    </message>
    <message>
        <source>&amp;Graphics...</source>
        <translation>&amp;Graphisme...</translation>
    </message>
    <message>
        <source>&amp;Expiry Days...</source>
        <translation>&amp;Durée de conservation...</translation>
    </message>
    <message>
        <source>&amp;Reminders...</source>
        <translation>&amp;Rappels...</translation>
    </message>
    <message>
        <source>&amp;Animate Moves</source>
        <translation>A&amp;nimer les déplacements</translation>
    </message>
    <message>
        <source>&amp;Mark Entry Block</source>
        <translation>&amp;Marquer le bloc de saisie</translation>
    </message>
    <message>
        <source>Calendar &amp;Server...</source>
        <translation>Serveur de ca&amp;lendrier...</translation>
    </message>
    <message>
        <source>&amp;Tutorial...</source>
        <translation>&amp;Didacticiel...</translation>
    </message>
    <message>
        <source>&amp;Index...</source>
        <translation>&amp;Index...</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>À &amp;propos...</translation>
    </message>
    <message>
        <source>&amp;Week Starts</source>
        <translation>Début de la &amp;semaine</translation>
    </message>
    <message>
        <source>&amp;Sunday</source>
        <translation>&amp;Dimanche</translation>
    </message>
    <message>
        <source>&amp;Monday</source>
        <translation>&amp;Lundi</translation>
    </message>
    <message>
        <source>As in the &amp;Locale (%1)</source>
        <translation>Selon la &amp;région (%1)</translation>
    </message>
    <message>
        <source>Export P&amp;DF...</source>
        <translation>Exporter en P&amp;DF...</translation>
    </message>
    <message>
        <source>Standard Editing &amp;Keys</source>
        <translation>&amp;Touches d’édition usuelles</translation>
    </message>
    <message>
        <source>Messages on Blocks &amp;Under Way</source>
        <translation>Messages sur les blocs en &amp;cours</translation>
    </message>
    <message>
        <source>&amp;Move Message To...</source>
        <translation>&amp;Déplacer le message vers...</translation>
    </message>
    <message>
        <source>&amp;Messages...</source>
        <translation>&amp;Messages...</translation>
    </message>
    <message>
        <source>Re&amp;peats</source>
        <translation>Ré&amp;pétition</translation>
    </message>
    <message>
        <source>&amp;Lasts</source>
        <translation>D&amp;urée</translation>
    </message>
    <message>
        <source>Repeat &amp;Ends</source>
        <translation>&amp;Fin de la répétition</translation>
    </message>
</context>
</TS>
