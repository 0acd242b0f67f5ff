<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AccessibleActions</name>
    <message>
        <source>Download progress</source>
        <translation>Download-Fortschritt</translation>
    </message>
</context>
<context>
    <name>ChoiceOptions</name>
    <message>
        <source>Best</source>
        <translation>Beste</translation>
    </message>
    <message>
        <source>At most 1080p</source>
        <translation>Höchstens 1080p</translation>
    </message>
    <message>
        <source>At most 720p</source>
        <translation>Höchstens 720p</translation>
    </message>
    <message>
        <source>Audio only</source>
        <translation>Nur Ton</translation>
    </message>
</context>
<context>
    <name>DOSOutputs</name>
    <message>
        <source>a file it needs</source>
        <translation>eine Datei, die er braucht</translation>
    </message>
    <message>
        <source>its interpreter %1</source>
        <translation>seinen Interpreter %1</translation>
    </message>
</context>
<context>
    <name>Desktop</name>
    <message>
        <source>it does not exist</source>
        <translation>es existiert nicht</translation>
    </message>
    <message>
        <source>no program to open it was found</source>
        <translation>es wurde kein Programm zum Öffnen gefunden</translation>
    </message>
    <message>
        <source>the program that should open it failed</source>
        <translation>das Programm, das es öffnen sollte, ist gescheitert</translation>
    </message>
    <message>
        <source>xdg-open ended with status %1</source>
        <translation>xdg-open endete mit Status %1</translation>
    </message>
    <message>
        <source>xdg-open was not found; install the package xdg-utils</source>
        <translation>xdg-open wurde nicht gefunden; installieren Sie das Paket xdg-utils</translation>
    </message>
    <message>
        <source>xdg-open was stopped</source>
        <translation>xdg-open wurde angehalten</translation>
    </message>
    <message>
        <source>xdg-open could not be started (%1)</source>
        <translation>xdg-open konnte nicht gestartet werden (%1)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be opened: %2.</source>
        <translation>„%1“ konnte nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>Cannot Open</source>
        <translation>Öffnen nicht möglich</translation>
    </message>
</context>
<context>
    <name>DownloadChoices</name>
    <message>
        <source>Download quality</source>
        <translation>Download-Qualität</translation>
    </message>
    <message>
        <source>Cookies from browser</source>
        <translation>Cookies aus Browser</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>No Firefox, Chromium, Chrome or Brave profile was found.</source>
        <translation>Es wurde kein Profil von Firefox, Chromium, Chrome oder Brave gefunden.</translation>
    </message>
    <message>
        <source>Signed-in pages use the chosen browser&apos;s cookies.</source>
        <translation>Angemeldete Seiten nutzen die Cookies des gewählten Browsers.</translation>
    </message>
</context>
<context>
    <name>DownloadController</name>
    <message>
        <source>Already downloading: %1</source>
        <translation>Wird schon heruntergeladen: %1</translation>
    </message>
    <message>
        <source>Download Already Running</source>
        <translation>Download läuft bereits</translation>
    </message>
    <message>
        <source>%1 is still being downloaded by a downloader started earlier, which goes on in the background. It is not started a second time.</source>
        <translation>%1 wird noch von einem früher gestarteten Downloader geladen, der im Hintergrund weiterläuft. Er wird kein zweites Mal gestartet.</translation>
    </message>
</context>
<context>
    <name>DownloadEndNotice</name>
    <message>
        <source>Download Completed</source>
        <translation>Download abgeschlossen</translation>
    </message>
    <message>
        <source>Download Failed</source>
        <translation>Download fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>DownloadExtras</name>
    <message>
        <source>Subtitles</source>
        <translation>Untertitel</translation>
    </message>
    <message>
        <source>Languages as the downloader takes them: en, de,en or en.*; empty: no subtitles. The files are saved beside the video.</source>
        <translation>Sprachen, wie der Downloader sie nimmt: en, de,en oder en.*; leer: keine Untertitel. Die Dateien werden neben dem Video gespeichert.</translation>
    </message>
    <message>
        <source>Put them into the video</source>
        <translation>In das Video einbetten</translation>
    </message>
    <message>
        <source>Needs ffmpeg.</source>
        <translation>Braucht ffmpeg.</translation>
    </message>
    <message>
        <source>Speed limit</source>
        <translation>Tempolimit</translation>
    </message>
    <message>
        <source>Bytes a second, with K or M: 300K, 1.5M; empty: no limit.</source>
        <translation>Bytes pro Sekunde, mit K oder M: 300K, 1.5M; leer: keine Grenze.</translation>
    </message>
    <message>
        <source>for example 300K or 1.5M; empty: none</source>
        <translation>zum Beispiel 300K oder 1.5M; leer: keine</translation>
    </message>
    <message>
        <source>Notify me when a download ends</source>
        <translation>Melden, wenn ein Download endet</translation>
    </message>
    <message>
        <source>Downloads at once</source>
        <translation>Gleichzeitig</translation>
    </message>
    <message>
        <source>How many downloads run side by side; more wait in the queue.</source>
        <translation>Wie viele Downloads nebeneinander laufen; weitere warten in der Warteschlange.</translation>
    </message>
</context>
<context>
    <name>DownloadPanel</name>
    <message>
        <source>Downloading: </source>
        <translation>Wird geladen: </translation>
    </message>
    <message>
        <source>Download Completed: </source>
        <translation>Download abgeschlossen: </translation>
    </message>
    <message>
        <source>Download Failed: </source>
        <translation>Download fehlgeschlagen: </translation>
    </message>
    <message>
        <source>Download Paused: </source>
        <translation>Download angehalten: </translation>
    </message>
    <message>
        <source>Waiting to resume: </source>
        <translation>Wartet auf Fortsetzung: </translation>
    </message>
    <message>
        <source>Resuming: </source>
        <translation>Wird fortgesetzt: </translation>
    </message>
    <message>
        <source>Expected Video Download Completion: </source>
        <translation>Voraussichtlich fertig in: </translation>
    </message>
    <message>
        <source>Expected Video Download Completion: - (Download speed is restricted by server.)</source>
        <translation>Voraussichtlich fertig in: - (Der Server drosselt die Geschwindigkeit.)</translation>
    </message>
    <message>
        <source>Saving to Location: </source>
        <translation>Speichert unter: </translation>
    </message>
    <message>
        <source>Video Name Not Available</source>
        <translation>Videoname nicht verfügbar</translation>
    </message>
    <message>
        <source> (already on disk, not downloaded again)</source>
        <translation> (schon vorhanden, nicht erneut geladen)</translation>
    </message>
    <message>
        <source>Downloaded in </source>
        <translation>Geladen in </translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Index: %1</source>
        <translation>Nr.: %1</translation>
    </message>
    <message>
        <source>Target Video Title: </source>
        <translation>Titel des Videos: </translation>
    </message>
    <message>
        <source>Download Progress:</source>
        <translation>Fortschritt:</translation>
    </message>
    <message>
        <source>Resolving...</source>
        <translation>Wird ermittelt...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>DownloadPanelView</name>
    <message>
        <source>Show Log</source>
        <translation>Protokoll zeigen</translation>
    </message>
</context>
<context>
    <name>DownloadQueue</name>
    <message>
        <source>Your list could not be saved.</source>
        <translation>Ihre Liste konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Remove Video</source>
        <translation>Video entfernen</translation>
    </message>
    <message>
        <source>ZOK Video Download App Queue</source>
        <translation>ZOK Video Download App: Warteschlange</translation>
    </message>
    <message>
        <source>Delete Video Queue</source>
        <translation>Warteschlange löschen</translation>
    </message>
    <message>
        <source>Your video download Queue could not be updated:</source>
        <translation>Ihre Video-Download-Warteschlange konnte nicht aktualisiert werden:</translation>
    </message>
    <message>
        <source>Your video download Queue could not be deleted.</source>
        <translation>Ihre Video-Download-Warteschlange konnte nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>Do you want to delete your video download Queue ?</source>
        <translation>Möchten Sie Ihre Video-Download-Warteschlange löschen?</translation>
    </message>
    <message>
        <source>There is 1 video waiting to be downloaded
Do you want to Queue them for download in this session ?</source>
        <translation>1 Video wartet darauf, geladen zu werden
Möchten Sie es in dieser Sitzung zum Laden einreihen?</translation>
    </message>
    <message>
        <source>There are %1 videos waiting to be downloaded
Do you want to Queue them for download in this session ?</source>
        <translation>%1 Videos warten darauf, geladen zu werden
Möchten Sie sie in dieser Sitzung zum Laden einreihen?</translation>
    </message>
    <message>
        <source>Remove this video download ?
</source>
        <translation>Diesen Video-Download entfernen?
</translation>
    </message>
    <message>
        <source>Videos in download Queue: %1</source>
        <translation>Videos in der Warteschlange: %1</translation>
    </message>
    <message>
        <source>Videos waiting to be downloaded: %1</source>
        <translation>Videos, die auf den Download warten: %1</translation>
    </message>
    <message>
        <source>1 line of the saved queue was longer than %1 KB, longer than any address, and left out.
</source>
        <translation>1 Zeile der gespeicherten Warteschlange war länger als %1 KB, länger als jede Adresse, und wurde ausgelassen.
</translation>
    </message>
    <message>
        <source>%1 lines of the saved queue were longer than %2 KB, longer than any address, and left out.
</source>
        <translation>%1 Zeilen der gespeicherten Warteschlange waren länger als %2 KB, länger als jede Adresse, und wurden ausgelassen.
</translation>
    </message>
    <message>
        <source>%1 stays in it and is offered again at the next start (%2).</source>
        <translation>%1 bleibt darin und wird beim nächsten Start wieder angeboten (%2).</translation>
    </message>
</context>
<context>
    <name>DownloaderConfigFile</name>
    <message>
        <source>a line break</source>
        <translation>einen Zeilenumbruch</translation>
    </message>
    <message>
        <source>a control character (U+%1)</source>
        <translation>ein Steuerzeichen (U+%1)</translation>
    </message>
</context>
<context>
    <name>DownloaderSection</name>
    <message>
        <source>Downloader</source>
        <translation>Downloader</translation>
    </message>
    <message>
        <source>Get the newest yt-dlp</source>
        <translation>Neuestes yt-dlp holen</translation>
    </message>
    <message>
        <source>Nightly build</source>
        <translation>Nightly-Build</translation>
    </message>
    <message>
        <source>Use the previous version</source>
        <translation>Vorige Version nutzen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Your own copy of yt-dlp is not the one that was verified (it was changed or emptied), so it is not run. &quot;Get the newest yt-dlp&quot; puts a verified one back.</source>
        <translation>Ihre eigene Kopie von yt-dlp ist nicht die geprüfte (sie wurde geändert oder geleert) und wird daher nicht ausgeführt. „Neuestes yt-dlp holen“ stellt eine geprüfte wieder her.</translation>
    </message>
    <message>
        <source>yt-dlp: none found. Click &quot;Get the newest yt-dlp&quot; or install it (sudo apt-get install yt-dlp).</source>
        <translation>yt-dlp: nicht gefunden. Klicken Sie auf „Neuestes yt-dlp holen“ oder installieren Sie es (sudo apt-get install yt-dlp).</translation>
    </message>
    <message>
        <source>yt-dlp (reading its version) - %1</source>
        <translation>yt-dlp (Version wird gelesen) - %1</translation>
    </message>
    <message>
        <source>(did not answer in time)</source>
        <translation>(keine rechtzeitige Antwort)</translation>
    </message>
    <message>
        <source>(version unknown: it did not run)</source>
        <translation>(Version unbekannt: es lief nicht)</translation>
    </message>
    <message>
        <source>yt-dlp %1 - %2</source>
        <translation>yt-dlp %1 - %2</translation>
    </message>
    <message>
        <source>JavaScript runtime: looking...</source>
        <translation>JavaScript-Laufzeit: wird gesucht...</translation>
    </message>
    <message>
        <source>Fetching and checking the newest yt-dlp...</source>
        <translation>Das neueste yt-dlp wird geholt und geprüft...</translation>
    </message>
</context>
<context>
    <name>DownloaderTool</name>
    <message>
        <source>your own copy</source>
        <translation>Ihre eigene Kopie</translation>
    </message>
    <message>
        <source>system</source>
        <translation>System</translation>
    </message>
    <message>
        <source>program folder</source>
        <translation>Programmordner</translation>
    </message>
</context>
<context>
    <name>FocusOrder</name>
    <message>
        <source>Video address</source>
        <translation>Videoadresse</translation>
    </message>
    <message>
        <source>Choose the folder downloads are saved in</source>
        <translation>Den Ordner wählen, in dem Downloads gespeichert werden</translation>
    </message>
    <message>
        <source>Save downloads in this suggested folder</source>
        <translation>Downloads in diesem vorgeschlagenen Ordner speichern</translation>
    </message>
    <message>
        <source>Geo-Bypass country code</source>
        <translation>Ländercode für Geo-Bypass</translation>
    </message>
    <message>
        <source>Video Download Queue</source>
        <translation>Video-Download-Warteschlange</translation>
    </message>
    <message>
        <source>Number of retries</source>
        <translation>Anzahl der Wiederholungen</translation>
    </message>
    <message>
        <source>Download quality</source>
        <translation>Download-Qualität</translation>
    </message>
    <message>
        <source>Cookies from browser</source>
        <translation>Cookies aus Browser</translation>
    </message>
    <message>
        <source>Close notice</source>
        <translation>Hinweis schließen</translation>
    </message>
    <message>
        <source>Clock</source>
        <translation>Uhr</translation>
    </message>
    <message>
        <source>Videos in download queue</source>
        <translation>Videos in der Download-Warteschlange</translation>
    </message>
    <message>
        <source>Target site</source>
        <translation>Zielseite</translation>
    </message>
    <message>
        <source>Subtitle languages</source>
        <translation>Sprachen der Untertitel</translation>
    </message>
    <message>
        <source>Speed limit</source>
        <translation>Tempolimit</translation>
    </message>
    <message>
        <source>Shows what the downloader wrote for this download</source>
        <translation>Zeigt, was der Downloader zu diesem Download geschrieben hat</translation>
    </message>
</context>
<context>
    <name>FolderChooser</name>
    <message>
        <source>Choose the folder for your downloads</source>
        <translation>Den Ordner für Ihre Downloads wählen</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>PayPalMe Donate</source>
        <translation>PayPalMe Spenden</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>  Videos in download Queue 00  </source>
        <translation>  Videos in der Warteschlange 00  </translation>
    </message>
    <message>
        <source>Close All Downloads</source>
        <translation>Alle Downloads schließen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>Your settings have been saved.</source>
        <translation>Ihre Einstellungen wurden gespeichert.</translation>
    </message>
    <message>
        <source>Retry Infinetely</source>
        <translation>Immer erneut</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut</translation>
    </message>
    <message>
        <source>Do not Retry </source>
        <translation>Nicht erneut </translation>
    </message>
    <message>
        <source>times</source>
        <translation>mal</translation>
    </message>
    <message>
        <source>Log All Downloads</source>
        <translation>Alle Downloads</translation>
    </message>
    <message>
        <source>Log This Session Only</source>
        <translation>Nur diese Sitzung</translation>
    </message>
    <message>
        <source>No Logging</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>Use Video Download Queueing</source>
        <translation>Warteschlange nutzen</translation>
    </message>
    <message>
        <source>ISO Country Codes</source>
        <translation>ISO-Ländercodes</translation>
    </message>
    <message>
        <source>Monitor Clipboard</source>
        <translation>Zwischenablage überwachen</translation>
    </message>
    <message>
        <source>Yes-Playlist</source>
        <translation>Ja-Playlist</translation>
    </message>
    <message>
        <source>No-Playlist</source>
        <translation>Nein-Playlist</translation>
    </message>
    <message>
        <source>Geo-Bypass-Country</source>
        <translation>Geo-Bypass-Land</translation>
    </message>
    <message>
        <source>Geo-Bypass</source>
        <translation>Geo-Bypass</translation>
    </message>
    <message>
        <source>(Open the Log)</source>
        <translation>(Protokoll öffnen)</translation>
    </message>
    <message>
        <source>Video Sharing Websites</source>
        <translation>Video-Websites</translation>
    </message>
    <message>
        <source>Display Compatible Sites List</source>
        <translation>Liste kompatibler Seiten zeigen</translation>
    </message>
    <message>
        <source>Save Settings</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>On a Download Error</source>
        <translation>Bei einem Download-Fehler</translation>
    </message>
    <message>
        <source>Choose when to log your downloads</source>
        <translation>Downloads protokollieren:</translation>
    </message>
    <message>
        <source>Display Download History</source>
        <translation>Download-Verlauf zeigen</translation>
    </message>
    <message>
        <source>Use Video Download Queueing: If you try to download a video while a download is currently in progress. The video address will be listed and queued here until the application is free again to download videos.</source>
        <translation>Warteschlange nutzen: Laden Sie ein Video, während ein Download läuft, wird seine Adresse hier eingereiht, bis die Anwendung wieder frei ist.</translation>
    </message>
    <message>
        <source>Save Queue</source>
        <translation>Liste speichern</translation>
    </message>
    <message>
        <source>Clear Queue</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source> Video Download Queue</source>
        <translation> Video-Download-Warteschlange</translation>
    </message>
    <message>
        <source>Default configuration file location:</source>
        <translation>Ort der Konfigurationsdatei:</translation>
    </message>
    <message>
        <source> Montitor the Clipboard for URL&apos;s &amp;&amp; automatically paste them into the Download Address Bar</source>
        <translation> Die Zwischenablage auf Adressen überwachen &amp;&amp; sie automatisch in die Adressleiste einfügen</translation>
    </message>
    <message>
        <source> Download only the video. Or Download the video and all the videos in the Playlist</source>
        <translation> Nur das Video laden. Oder das Video und alle Videos der Playlist laden</translation>
    </message>
    <message>
        <source>geo-bypass  (Force bypass geographic restriction with explicitly provided two-letter ISO 3166-2 country code)</source>
        <translation>geo-bypass  (Geografische Sperre mit einem angegebenen zweibuchstabigen Ländercode nach ISO 3166-2 umgehen)</translation>
    </message>
    <message>
        <source>geo-bypass  (Bypass geographic restriction via faking X-Forwarded-For HTTP header)</source>
        <translation>geo-bypass  (Geografische Sperre mit einem vorgetäuschten HTTP-Header X-Forwarded-For umgehen)</translation>
    </message>
    <message>
        <source>Use:</source>
        <translation>Ziel:</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Delete Setting</source>
        <translation>Einstellung löschen</translation>
    </message>
    <message>
        <source>Default Video Save Location</source>
        <translation>Speicherort für Videos</translation>
    </message>
    <message>
        <source>email software development</source>
        <translation>E-Mail an die Entwickler</translation>
    </message>
    <message>
        <source>Donations &amp;&amp; Support</source>
        <translation>Spenden &amp;&amp; Support</translation>
    </message>
    <message>
        <source>Contact &amp;&amp; Support</source>
        <translation>Kontakt &amp;&amp; Support</translation>
    </message>
    <message>
        <source>Adult Content</source>
        <translation>Inhalte für Erwachsene</translation>
    </message>
    <message>
        <source>Video Sources</source>
        <translation>Videoquellen</translation>
    </message>
    <message>
        <source>Choose the items of a playlist</source>
        <translation>Playlist-Einträge wählen</translation>
    </message>
</context>
<context>
    <name>Form3</name>
    <message>
        <source>Video Name</source>
        <translation>Videoname</translation>
    </message>
    <message>
        <source>Address (URL)</source>
        <translation>Adresse (URL)</translation>
    </message>
    <message>
        <source>Date &amp; Time</source>
        <translation>Datum &amp; Uhrzeit</translation>
    </message>
    <message>
        <source>Download History</source>
        <translation>Download-Verlauf</translation>
    </message>
    <message>
        <source>Close Download History</source>
        <translation>Download-Verlauf schließen</translation>
    </message>
</context>
<context>
    <name>Form4</name>
    <message>
        <source>Compatible Sites</source>
        <translation>Kompatible Seiten</translation>
    </message>
    <message>
        <source>Close Compatible Sites</source>
        <translation>Kompatible Seiten schließen</translation>
    </message>
    <message>
        <source>Search sites</source>
        <translation>Seiten durchsuchen</translation>
    </message>
    <message>
        <source>Compatible sites</source>
        <translation>Kompatible Seiten</translation>
    </message>
    <message>
        <source>Compatible Sites: %1</source>
        <translation>Kompatible Seiten: %1</translation>
    </message>
    <message>
        <source>Searching: %1 of %2</source>
        <translation>Suche: %1 von %2</translation>
    </message>
    <message>
        <source>Found: %1</source>
        <translation>Gefunden: %1</translation>
    </message>
    <message>
        <source>Not Found: %1</source>
        <translation>Nicht gefunden: %1</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
</context>
<context>
    <name>HistoryLog</name>
    <message>
        <source>Your download history could not be written to %1 (%2).
The record is kept and written as soon as the file can take it.</source>
        <translation>Ihr Download-Verlauf konnte nicht in %1 geschrieben werden (%2).
Der Eintrag bleibt erhalten und wird geschrieben, sobald die Datei ihn aufnehmen kann.</translation>
    </message>
    <message>
        <source>The history log could not be copied to %1 for viewing (%2).</source>
        <translation>Das Verlaufsprotokoll konnte zum Ansehen nicht nach %1 kopiert werden (%2).</translation>
    </message>
    <message>
        <source>Your download history could not be written to %1 (%2).
These downloads are not in it:
</source>
        <translation>Ihr Download-Verlauf konnte nicht in %1 geschrieben werden (%2).
Diese Downloads fehlen darin:
</translation>
    </message>
    <message>
        <source>
(and %1 more)</source>
        <translation>
(und %1 weitere)</translation>
    </message>
    <message>
        <source>Download History</source>
        <translation>Download-Verlauf</translation>
    </message>
</context>
<context>
    <name>HistoryViewer</name>
    <message>
        <source>Show Log</source>
        <translation>Protokoll zeigen</translation>
    </message>
</context>
<context>
    <name>HoverFeedback</name>
    <message>
        <source> Enter the Video Address and Strike ENTER </source>
        <translation> Geben Sie die Videoadresse ein und drücken Sie ENTER </translation>
    </message>
    <message>
        <source> Enter your preference </source>
        <translation> Geben Sie Ihren Wunsch ein </translation>
    </message>
</context>
<context>
    <name>OutputInterpreter</name>
    <message>
        <source>the downloader refused its command line (%1)</source>
        <translation>der Downloader lehnte seine Befehlszeile ab (%1)</translation>
    </message>
    <message>
        <source> (%1 of %2)</source>
        <translation> (%1 von %2)</translation>
    </message>
    <message>
        <source>the downloader could not be started</source>
        <translation>der Downloader konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>the downloader could not be started (%1 was not found)</source>
        <translation>der Downloader konnte nicht gestartet werden (%1 wurde nicht gefunden)</translation>
    </message>
    <message>
        <source>no downloader (yt-dlp) was found</source>
        <translation>es wurde kein Downloader (yt-dlp) gefunden</translation>
    </message>
    <message>
        <source>the downloader could not be started (%1)</source>
        <translation>der Downloader konnte nicht gestartet werden (%1)</translation>
    </message>
    <message>
        <source>the downloader was stopped by signal %1 (%2)</source>
        <translation>der Downloader wurde durch Signal %1 beendet (%2)</translation>
    </message>
    <message>
        <source>the downloader was stopped by signal %1</source>
        <translation>der Downloader wurde durch Signal %1 beendet</translation>
    </message>
    <message>
        <source>the downloader exited with status %1</source>
        <translation>der Downloader endete mit Status %1</translation>
    </message>
    <message>
        <source>the downloader did not report how it ended</source>
        <translation>der Downloader meldete nicht, wie er endete</translation>
    </message>
</context>
<context>
    <name>PauseResume</name>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Download Progress (started over: the partial file was gone):</source>
        <translation>Fortschritt (neu begonnen: die Teildatei fehlte):</translation>
    </message>
    <message>
        <source>ZOK Video Download App Paused Downloads</source>
        <translation>ZOK Video Download App: Angehaltene Downloads</translation>
    </message>
    <message>
        <source>Forget Paused Downloads</source>
        <translation>Angehaltene Downloads vergessen</translation>
    </message>
    <message>
        <source>Do you want to forget your paused downloads ?
Their partial files stay on disk.</source>
        <translation>Möchten Sie Ihre angehaltenen Downloads vergessen?
Ihre Teildateien bleiben erhalten.</translation>
    </message>
    <message>
        <source>There are paused video downloads:
</source>
        <translation>Es gibt angehaltene Video-Downloads:
</translation>
    </message>
    <message>
        <source>
(and %1 more)</source>
        <translation>
(und %1 weitere)</translation>
    </message>
    <message>
        <source>

Do you want to continue them in this session ?</source>
        <translation>

Möchten Sie sie in dieser Sitzung fortsetzen?</translation>
    </message>
    <message>
        <source>the save folder %1 is gone</source>
        <translation>der Speicherordner %1 ist verschwunden</translation>
    </message>
    <message>
        <source>Your paused downloads could not be saved to %1 (%2).</source>
        <translation>Ihre angehaltenen Downloads konnten nicht in %1 gespeichert werden (%2).</translation>
    </message>
    <message>
        <source>1 paused download was left out: its line in %1 is longer than %2 KB, longer than any download&apos;s.</source>
        <translation>1 angehaltener Download wurde ausgelassen: seine Zeile in %1 ist länger als %2 KB, länger als die jedes Downloads.</translation>
    </message>
    <message>
        <source>%1 paused downloads were left out: their lines in %2 are longer than %3 KB, longer than any download&apos;s.</source>
        <translation>%1 angehaltene Downloads wurden ausgelassen: ihre Zeilen in %2 sind länger als %3 KB, länger als die jedes Downloads.</translation>
    </message>
</context>
<context>
    <name>PlaylistItems</name>
    <message>
        <source>Untitled item without an address</source>
        <translation>Eintrag ohne Titel und ohne Adresse</translation>
    </message>
    <message>
        <source>Untitled item</source>
        <translation>Eintrag ohne Titel</translation>
    </message>
    <message>
        <source>(untitled, no address)</source>
        <translation>(ohne Titel, ohne Adresse)</translation>
    </message>
</context>
<context>
    <name>PlaylistWindow</name>
    <message>
        <source>1 item</source>
        <translation>1 Eintrag</translation>
    </message>
    <message>
        <source>%1 items</source>
        <translation>%1 Einträge</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>Show only titles containing this text</source>
        <translation>Nur Titel mit diesem Text zeigen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle wählen</translation>
    </message>
    <message>
        <source>Select None</source>
        <translation>Keinen wählen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Download Selected</source>
        <translation>Gewählte laden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Playlist items</source>
        <translation>Playlist-Einträge</translation>
    </message>
    <message>
        <source>Filter by title</source>
        <translation>Nach Titel filtern</translation>
    </message>
    <message>
        <source>Playlist: %1</source>
        <translation>Playlist: %1</translation>
    </message>
    <message>
        <source>Listing the items…</source>
        <translation>Die Einträge werden aufgelistet…</translation>
    </message>
    <message>
        <source>Listing the items… %1 found so far.</source>
        <translation>Die Einträge werden aufgelistet… bisher %1 gefunden.</translation>
    </message>
    <message>
        <source>Nothing to download was found at this address.</source>
        <translation>Unter dieser Adresse wurde nichts zum Laden gefunden.</translation>
    </message>
    <message>
        <source>Listing complete: %1 found.</source>
        <translation>Liste vollständig: %1 gefunden.</translation>
    </message>
    <message>
        <source>Listing stopped: %1 found.</source>
        <translation>Auflisten angehalten: %1 gefunden.</translation>
    </message>
    <message>
        <source>The listing failed: %1</source>
        <translation>Das Auflisten ist gescheitert: %1</translation>
    </message>
    <message>
        <source>The listing failed after %1: %2</source>
        <translation>Das Auflisten ist nach %1 gescheitert: %2</translation>
    </message>
    <message>
        <source>The downloader ended without listing anything.</source>
        <translation>Der Downloader endete, ohne etwas aufzulisten.</translation>
    </message>
    <message>
        <source>The downloader ended before the list was complete: %1 found.</source>
        <translation>Der Downloader endete vor dem Ende der Liste: %1 gefunden.</translation>
    </message>
    <message>
        <source>The downloader could not be started.</source>
        <translation>Der Downloader konnte nicht gestartet werden.</translation>
    </message>
</context>
<context>
    <name>ReleaseUpdate</name>
    <message>
        <source>, so the yt-dlp in use stays.</source>
        <translation>, daher bleibt das verwendete yt-dlp.</translation>
    </message>
    <message>
        <source>the disk holding %1 is full</source>
        <translation>der Datenträger mit %1 ist voll</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 Sekunde</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 Sekunden</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 Minuten</translation>
    </message>
    <message>
        <source>The release address &quot;%1&quot; is not a web address</source>
        <translation>Die Release-Adresse „%1“ ist keine Webadresse</translation>
    </message>
    <message>
        <source>Another update of yt-dlp is running (in another window)</source>
        <translation>Eine andere Aktualisierung von yt-dlp läuft (in einem anderen Fenster)</translation>
    </message>
    <message>
        <source>The new yt-dlp could not be stored in %1 (%2)</source>
        <translation>Das neue yt-dlp konnte nicht in %1 gespeichert werden (%2)</translation>
    </message>
    <message>
        <source>The update took longer than %1</source>
        <translation>Die Aktualisierung dauerte länger als %1</translation>
    </message>
    <message>
        <source>The update was cancelled</source>
        <translation>Die Aktualisierung wurde abgebrochen</translation>
    </message>
    <message>
        <source>The release server %1 could not be reached (%2)</source>
        <translation>Der Release-Server %1 war nicht erreichbar (%2)</translation>
    </message>
    <message>
        <source>The release has no signature for its checksum list (%1 is missing)</source>
        <translation>Das Release hat keine Signatur für seine Prüfsummenliste (%1 fehlt)</translation>
    </message>
    <message>
        <source>The release server answered %1 for %2</source>
        <translation>Der Release-Server antwortete %1 für %2</translation>
    </message>
    <message>
        <source>with error %1</source>
        <translation>mit Fehler %1</translation>
    </message>
    <message>
        <source>with an error</source>
        <translation>mit einem Fehler</translation>
    </message>
    <message>
        <source>The download of %1 was cut short</source>
        <translation>Der Download von %1 brach vorzeitig ab</translation>
    </message>
    <message>
        <source>The release server stopped answering during %1</source>
        <translation>Der Release-Server antwortete während %1 nicht mehr</translation>
    </message>
    <message>
        <source>The release server sent %1 too slowly (%2)</source>
        <translation>Der Release-Server sandte %1 zu langsam (%2)</translation>
    </message>
    <message>
        <source>The release server sent far more than a %1 file</source>
        <translation>Der Release-Server sandte weit mehr als eine Datei %1</translation>
    </message>
    <message>
        <source>The release server sent the download of %1 on to %2, which is not followed</source>
        <translation>Der Release-Server leitete den Download von %1 an %2 weiter; dem wird nicht gefolgt</translation>
    </message>
    <message>
        <source>%1 could not be stored (%2)</source>
        <translation>%1 konnte nicht gespeichert werden (%2)</translation>
    </message>
    <message>
        <source>The network plugin %1, which fetches the release, could not be loaded (%2)</source>
        <translation>Das Netzwerk-Plugin %1, das das Release holt, konnte nicht geladen werden (%2)</translation>
    </message>
    <message>
        <source>The signature of the checksum list is not the yt-dlp project&apos;s</source>
        <translation>Die Signatur der Prüfsummenliste stammt nicht vom yt-dlp-Projekt</translation>
    </message>
    <message>
        <source>The yt-dlp project&apos;s signing key %1 has expired%2</source>
        <translation>Der Signaturschlüssel %1 des yt-dlp-Projekts ist abgelaufen%2</translation>
    </message>
    <message>
        <source> (on %1)</source>
        <translation> (am %1)</translation>
    </message>
    <message>
        <source>The yt-dlp project&apos;s signing key %1 has been revoked</source>
        <translation>Der Signaturschlüssel %1 des yt-dlp-Projekts wurde widerrufen</translation>
    </message>
    <message>
        <source>The signature of the checksum list has expired%1</source>
        <translation>Die Signatur der Prüfsummenliste ist abgelaufen%1</translation>
    </message>
    <message>
        <source>gpgv, which checks the release&apos;s signature, was not found (sudo apt-get install gpgv)</source>
        <translation>gpgv, das die Signatur des Release prüft, wurde nicht gefunden (sudo apt-get install gpgv)</translation>
    </message>
    <message>
        <source>The yt-dlp project&apos;s public key %1 could not be read</source>
        <translation>Der öffentliche Schlüssel %1 des yt-dlp-Projekts konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>gpgv did not finish checking the signature in time</source>
        <translation>gpgv hat die Prüfung der Signatur nicht rechtzeitig beendet</translation>
    </message>
    <message>
        <source>The signed checksum list has no entry for %1</source>
        <translation>Die signierte Prüfsummenliste hat keinen Eintrag für %1</translation>
    </message>
    <message>
        <source>The downloaded yt-dlp does not match its checksum in the signed list</source>
        <translation>Das geladene yt-dlp passt nicht zu seiner Prüfsumme in der signierten Liste</translation>
    </message>
    <message>
        <source>The newest yt-dlp is already the one in use.</source>
        <translation>Das neueste yt-dlp ist bereits in Gebrauch.</translation>
    </message>
    <message>
        <source>The new yt-dlp could not be stored in %1%2</source>
        <translation>Das neue yt-dlp konnte nicht in %1 gespeichert werden%2</translation>
    </message>
    <message>
        <source> (%1)</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>The new yt-dlp changed after it was checked</source>
        <translation>Das neue yt-dlp hat sich nach der Prüfung verändert</translation>
    </message>
    <message>
        <source>The new yt-dlp could not be started (%1)</source>
        <translation>Das neue yt-dlp konnte nicht gestartet werden (%1)</translation>
    </message>
    <message>
        <source>The new yt-dlp did not answer --version in time</source>
        <translation>Das neue yt-dlp hat auf --version nicht rechtzeitig geantwortet</translation>
    </message>
    <message>
        <source>The new yt-dlp did not run (exit code %1%2)</source>
        <translation>Das neue yt-dlp lief nicht (Exit-Code %1%2)</translation>
    </message>
    <message>
        <source>The release offered, yt-dlp %1, is older than yt-dlp %2 in use</source>
        <translation>Das angebotene Release, yt-dlp %1, ist älter als das verwendete yt-dlp %2</translation>
    </message>
    <message>
        <source>The switch to the new yt-dlp could not be written (%1)</source>
        <translation>Der Wechsel zum neuen yt-dlp konnte nicht geschrieben werden (%1)</translation>
    </message>
    <message>
        <source>yt-dlp %1 is now in use; its signature and checksum were verified.</source>
        <translation>yt-dlp %1 ist jetzt in Gebrauch; Signatur und Prüfsumme wurden geprüft.</translation>
    </message>
    <message>
        <source>There is no previous yt-dlp to go back to.</source>
        <translation>Es gibt kein voriges yt-dlp, zu dem zurückgekehrt werden kann.</translation>
    </message>
    <message>
        <source>An update of yt-dlp is running in another window; the one in use stays.</source>
        <translation>In einem anderen Fenster läuft eine Aktualisierung von yt-dlp; das verwendete bleibt.</translation>
    </message>
    <message>
        <source>The previous yt-dlp could not be put back (%1).</source>
        <translation>Das vorige yt-dlp konnte nicht wiederhergestellt werden (%1).</translation>
    </message>
    <message>
        <source>The previous yt-dlp is in use again; the next download uses it.</source>
        <translation>Das vorige yt-dlp ist wieder in Gebrauch; der nächste Download nutzt es.</translation>
    </message>
    <message>
        <source>The newer yt-dlp is in use again; the next download uses it.</source>
        <translation>Das neuere yt-dlp ist wieder in Gebrauch; der nächste Download nutzt es.</translation>
    </message>
</context>
<context>
    <name>RunLogWindow</name>
    <message>
        <source>Log: %1</source>
        <translation>Protokoll: %1</translation>
    </message>
    <message>
        <source>The downloader&apos;s output</source>
        <translation>Die Ausgabe des Downloaders</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Puts the whole log on the clipboard</source>
        <translation>Legt das ganze Protokoll in die Zwischenablage</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>SavedNotice</name>
    <message>
        <source>Your settings have been saved.</source>
        <translation>Ihre Einstellungen wurden gespeichert.</translation>
    </message>
    <message>
        <source>Your list has been saved.</source>
        <translation>Ihre Liste wurde gespeichert.</translation>
    </message>
    <message>
        <source>Your settings could not be saved.</source>
        <translation>Ihre Einstellungen konnten nicht gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>ServerFileChange</name>
    <message>
        <source>Download Progress (started over: the file changed on the server):</source>
        <translation>Fortschritt (neu begonnen: die Datei hat sich auf dem Server geändert):</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>The save folder&apos;s name holds &quot;%1&quot;, which the downloader would replace with the value of an environment variable and save elsewhere; choose or rename the folder without &quot;$&quot;.</source>
        <translation>Der Name des Speicherordners enthält „%1“, was der Downloader durch den Wert einer Umgebungsvariablen ersetzen und anderswo speichern würde; wählen Sie einen Ordner ohne „$“ oder benennen Sie ihn um.</translation>
    </message>
    <message>
        <source>The save folder&apos;s name holds %1, which the downloader&apos;s configuration file cannot carry; choose or rename the folder without it.</source>
        <translation>Der Name des Speicherordners enthält %1, was die Konfigurationsdatei des Downloaders nicht aufnehmen kann; wählen Sie einen Ordner ohne dies oder benennen Sie ihn um.</translation>
    </message>
    <message>
        <source>The settings file cannot be written.</source>
        <translation>Die Einstellungsdatei kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The downloader&apos;s configuration file cannot be written</source>
        <translation>Die Konfigurationsdatei des Downloaders kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>The downloader&apos;s configuration file cannot be removed (%1).</source>
        <translation>Die Konfigurationsdatei des Downloaders kann nicht entfernt werden (%1).</translation>
    </message>
    <message>
        <source>Delete Setting</source>
        <translation>Einstellung löschen</translation>
    </message>
    <message>
        <source>Your settings could not be deleted.</source>
        <translation>Ihre Einstellungen konnten nicht gelöscht werden.</translation>
    </message>
</context>
<context>
    <name>SpeedLimit</name>
    <message>
        <source>The speed limit &quot;%1&quot; is not a speed: give a number above 0 with K or M after it (for example 300K or 1.5M, with a period), or leave it empty for no limit.</source>
        <translation>Das Tempolimit „%1“ ist keine Geschwindigkeit: Geben Sie eine Zahl über 0 mit K oder M dahinter an (zum Beispiel 300K oder 1.5M, mit Punkt), oder lassen Sie es leer für keine Grenze.</translation>
    </message>
</context>
<context>
    <name>SupportLinks</name>
    <message>
        <source> Email: %1 (%2)</source>
        <translation> E-Mail: %1 (%2)</translation>
    </message>
    <message>
        <source> Please Make a Contribution - Donation </source>
        <translation> Bitte unterstützen Sie uns - Spende </translation>
    </message>
</context>
<context>
    <name>ToolVersions</name>
    <message>
        <source>ffmpeg: not found. Install it (sudo apt-get install ffmpeg) to merge separate video and audio into one file.</source>
        <translation>ffmpeg: nicht gefunden. Installieren Sie es (sudo apt-get install ffmpeg), um getrenntes Bild und Ton zu einer Datei zusammenzuführen.</translation>
    </message>
    <message>
        <source>ffmpeg: found, but its version could not be read%1.</source>
        <translation>ffmpeg: gefunden, aber seine Version war nicht lesbar%1.</translation>
    </message>
    <message>
        <source> (it did not answer in time)</source>
        <translation> (es antwortete nicht rechtzeitig)</translation>
    </message>
    <message>
        <source>ffmpeg %1: found (merges video and audio).</source>
        <translation>ffmpeg %1: gefunden (führt Bild und Ton zusammen).</translation>
    </message>
    <message>
        <source>deno 2.3, node 22, bun 1.2.11 or QuickJS 2023-12-09 or newer</source>
        <translation>deno 2.3, node 22, bun 1.2.11 oder QuickJS 2023-12-09 oder neuer</translation>
    </message>
    <message>
        <source>JavaScript runtime: %1 %2 (full support of YouTube).</source>
        <translation>JavaScript-Laufzeit: %1 %2 (volle Unterstützung von YouTube).</translation>
    </message>
    <message>
        <source>%1 (version unknown)</source>
        <translation>%1 (Version unbekannt)</translation>
    </message>
    <message>
        <source>JavaScript runtime: none found. Install %1 for full support of YouTube.</source>
        <translation>JavaScript-Laufzeit: keine gefunden. Installieren Sie %1 für volle Unterstützung von YouTube.</translation>
    </message>
    <message>
        <source>JavaScript runtime: %1 are too old. Install %2 for full support of YouTube.</source>
        <translation>JavaScript-Laufzeit: %1 sind zu alt. Installieren Sie %2 für volle Unterstützung von YouTube.</translation>
    </message>
    <message>
        <source>JavaScript runtime: %1 is too old. Install %2 for full support of YouTube.</source>
        <translation>JavaScript-Laufzeit: %1 ist zu alt. Installieren Sie %2 für volle Unterstützung von YouTube.</translation>
    </message>
</context>
<context>
    <name>VideoSources</name>
    <message>
        <source>Site</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
</context>
<context>
    <name>platform::DesktopNotice</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
</context>
</TS>
