<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CoreTexts</name>
    <message>
        <source>Read Ddata For Pager,Wait.........</source>
        <translation>Daten vom Pager lesen, warten.........</translation>
    </message>
    <message>
        <source>Write Data To Pager,Wait.........</source>
        <translation>Daten zum Pager schreiben, warten.........</translation>
    </message>
    <message>
        <source>Pager Power ON Fail !</source>
        <translation>Pager einschalten (Power ON) fehlgeschlagen !</translation>
    </message>
    <message>
        <source>Send Command To Pager Error !</source>
        <translation>Fehler beim Senden des Befehls an den Pager !</translation>
    </message>
    <message>
        <source>Read Data For Pager Error !</source>
        <translation>Fehler beim Lesen der Pager-Daten !</translation>
    </message>
    <message>
        <source>Write Data To Pager Error !</source>
        <translation>Fehler beim Schreiben der Pager-Daten !</translation>
    </message>
    <message>
        <source>Data Checksum Error !</source>
        <translation>Daten-Prüfsummenfehler (Checksum) !</translation>
    </message>
    <message>
        <source>Reaad Data For Pager Completion</source>
        <translation>Lesen der Pager-Daten abgeschlossen</translation>
    </message>
    <message>
        <source>Write Data To Pager Completion</source>
        <translation>Schreiben der Pager-Daten abgeschlossen</translation>
    </message>
    <message>
        <source>Password Error</source>
        <translation>Passwortfehler</translation>
    </message>
    <message>
        <source>Load Phrase Data For Pager,Wait.....</source>
        <translation>Phrasendaten vom Pager laden, warten.....</translation>
    </message>
    <message>
        <source>Save Phrase Data To Pager,Wait.....</source>
        <translation>Phrasendaten zum Pager speichern, warten.....</translation>
    </message>
    <message>
        <source>Load Phrase Data OK....</source>
        <translation>Phrasendaten geladen OK....</translation>
    </message>
    <message>
        <source>Save Phrase Data OK....</source>
        <translation>Phrasendaten gespeichert OK....</translation>
    </message>
    <message>
        <source>Repeat Write Data To Pager,[ESC] Key Exit</source>
        <translation>Daten wiederholt zum Pager schreiben, [ESC]-Taste beendet</translation>
    </message>
    <message>
        <source>Verify Data For Pager,Wait.........</source>
        <translation>Pager-Daten prüfen, warten.........</translation>
    </message>
    <message>
        <source>ID Error! ( 0 &lt;= ID &lt;= 2097151 )</source>
        <translation>ID-Fehler! ( 0 &lt;= ID &lt;= 2097151 )</translation>
    </message>
    <message>
        <source>LCD Level Error! ( 0 &lt;= Level &lt;= 31 )</source>
        <translation>LCD-Stufe-Fehler! ( 0 &lt;= Stufe &lt;= 31 )</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; ist keine gültige ganze Zahl</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>Chinesisch</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Russisch</translation>
    </message>
    <message>
        <source>Spain</source>
        <translation>Spanisch</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>Portugiesisch</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Französisch</translation>
    </message>
    <message>
        <source>Russian(NEC)</source>
        <translation>Russisch (NEC)</translation>
    </message>
    <message>
        <source>Set Print Port To %1</source>
        <translation>Druckerport auf %1 setzen</translation>
    </message>
    <message>
        <source>Virtual Pager</source>
        <translation>Virtueller Pager</translation>
    </message>
    <message>
        <source>Use The Virtual Pager (No Cable Needed)</source>
        <translation>Virtuellen Pager verwenden (kein Kabel nötig)</translation>
    </message>
    <message>
        <source>%1: no such port on this machine</source>
        <translation>%1: Port auf diesem Rechner nicht vorhanden</translation>
    </message>
    <message>
        <source>raw port I/O at %1</source>
        <translation>direkter Port-Zugriff (I/O) auf %1</translation>
    </message>
    <message>
        <source>the virtual pager, no hardware</source>
        <translation>der virtuelle Pager, keine Hardware</translation>
    </message>
    <message>
        <source>ID%1, a pager address</source>
        <translation>ID%1, eine Pager-Adresse</translation>
    </message>
    <message>
        <source>ID%1 is received</source>
        <translation>ID%1 wird empfangen</translation>
    </message>
    <message>
        <source>messages to ID%1 are public, not private</source>
        <translation>Nachrichten an ID%1 sind öffentlich, nicht privat</translation>
    </message>
    <message>
        <source>the logo text</source>
        <translation>der Logotext</translation>
    </message>
    <message>
        <source>display language</source>
        <translation>Anzeigesprache</translation>
    </message>
    <message>
        <source>the pager&apos;s own password</source>
        <translation>das eigene Passwort des Pagers</translation>
    </message>
    <message>
        <source>unread alarm time, minutes</source>
        <translation>Alarmzeit für Ungelesenes, Minuten</translation>
    </message>
    <message>
        <source>sequential time, minutes</source>
        <translation>Sequenzzeit, Minuten</translation>
    </message>
    <message>
        <source>LCD level</source>
        <translation>LCD-Stufe</translation>
    </message>
    <message>
        <source>bit rate, bit/s</source>
        <translation>Bitrate, bit/s</translation>
    </message>
    <message>
        <source>Fun %1 messages, bits per character</source>
        <translation>Fun-%1-Nachrichten, Bits pro Zeichen</translation>
    </message>
    <message>
        <source>RF signal inverse</source>
        <translation>HF-Signal invertiert</translation>
    </message>
    <message>
        <source>unread alarm on</source>
        <translation>Alarm für Ungelesenes ein</translation>
    </message>
    <message>
        <source>date shown DD/MM, not MM/DD</source>
        <translation>Datum als TT/MM, nicht MM/TT</translation>
    </message>
    <message>
        <source>14-bit messages: high and low byte swapped</source>
        <translation>14-Bit-Nachrichten: High- und Low-Byte vertauscht</translation>
    </message>
    <message>
        <source>messages on two lines</source>
        <translation>Nachrichten zweizeilig</translation>
    </message>
    <message>
        <source>numeric characters for Chinese (0..9ABCDE)</source>
        <translation>Ziffernzeichen für Chinesisch (0..9ABCDE)</translation>
    </message>
    <message>
        <source>private messages numeric (4-bit) only</source>
        <translation>private Nachrichten nur numerisch (4 Bit)</translation>
    </message>
    <message>
        <source>IDs can be programmed on the pager&apos;s keys</source>
        <translation>IDs über die Tasten des Pagers programmierbar</translation>
    </message>
    <message>
        <source>alert in test mode</source>
        <translation>Alarm im Testmodus</translation>
    </message>
    <message>
        <source>LCD off while idle</source>
        <translation>LCD aus im Ruhezustand</translation>
    </message>
    <message>
        <source>%1 is not one to four digits</source>
        <translation>%1 hat nicht ein bis vier Ziffern</translation>
    </message>
    <message>
        <source>FTDI USB Adapter</source>
        <translation>FTDI-USB-Adapter</translation>
    </message>
    <message>
        <source>Use The Only FTDI USB Adapter Attached</source>
        <translation>Den einzigen angeschlossenen FTDI-USB-Adapter verwenden</translation>
    </message>
    <message>
        <source>Use The FTDI Adapter %1</source>
        <translation>FTDI-Adapter %1 verwenden</translation>
    </message>
    <message>
        <source>FTDI adapter %1</source>
        <translation>FTDI-Adapter %1</translation>
    </message>
    <message>
        <source>raw port I/O at %1: not on this machine (x86 PCs only)</source>
        <translation>Port-E/A direkt an %1: nicht an diesem Rechner (nur x86-PCs)</translation>
    </message>
    <message>
        <source>GPIO chip %1: not on this machine</source>
        <translation>GPIO-Chip %1: nicht an diesem Rechner</translation>
    </message>
    <message>
        <source>GPIO chip %1</source>
        <translation>GPIO-Chip %1</translation>
    </message>
    <message>
        <source>GPIO %1</source>
        <translation>GPIO %1</translation>
    </message>
    <message>
        <source>Use GPIO Chip %1, Raspberry Pi Wiring</source>
        <translation>GPIO-Chip %1 verwenden, Raspberry-Pi-Belegung</translation>
    </message>
    <message>
        <source>Pager Does Not Hold The Image</source>
        <translation>Der Pager enthält das Abbild nicht</translation>
    </message>
    <message>
        <source>Read Back Failed</source>
        <translation>Zurücklesen fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::BackupsDlg</name>
    <message>
        <source>legacy</source>
        <translation>alt</translation>
    </message>
    <message>
        <source>current</source>
        <translation>aktuell</translation>
    </message>
    <message>
        <source>Backups</source>
        <translation>Sicherungen</translation>
    </message>
    <message>
        <source>Pager records kept after each read, in %1</source>
        <translation>Nach jedem Lesen aufbewahrte Pager-Datensätze, in %1</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>ID1</source>
        <translation>ID1</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>&amp;Laden</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::MainForm</name>
    <message>
        <source>The image holds %1 here, which this field cannot show. It is kept as it is until you change the field.</source>
        <translation>Das Abbild enthält hier %1, was dieses Feld nicht anzeigen kann. Der Wert bleibt erhalten, bis Sie das Feld ändern.</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>%1 already exists.
Replace it?</source>
        <translation>%1 existiert bereits.
Ersetzen?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>Änderungen an %1 speichern?</translation>
    </message>
    <message>
        <source>The pager&apos;s record was not taken: the fields keep your edits</source>
        <translation>Der Datensatz des Pagers wurde nicht übernommen: die Felder behalten Ihre Änderungen</translation>
    </message>
    <message>
        <source>pager record (ID1 %1)</source>
        <translation>Pager-Datensatz (ID1 %1)</translation>
    </message>
    <message>
        <source>%1; using the default password</source>
        <translation>%1; das Standardpasswort wird verwendet</translation>
    </message>
    <message>
        <source>Logo/ID</source>
        <translation>Logo/ID</translation>
    </message>
    <message>
        <source>Page Options</source>
        <translation>Pager-Optionen</translation>
    </message>
    <message>
        <source>ID-Fun Type</source>
        <translation>ID-Fun-Typ</translation>
    </message>
    <message>
        <source>RF Options</source>
        <translation>RF-Optionen</translation>
    </message>
    <message>
        <source>Logo Display For Page</source>
        <translation>Logoanzeige am Pager</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>Edit LOGO </source>
        <translation>LOGO bearbeiten</translation>
    </message>
    <message>
        <source>Page ID</source>
        <translation>Pager-ID</translation>
    </message>
    <message>
        <source>ID%1:</source>
        <translation>ID%1:</translation>
    </message>
    <message>
        <source>Enable/Disable ID%1</source>
        <translation>ID%1 ein-/ausschalten</translation>
    </message>
    <message>
        <source>Edit ID%1 (0000000-2097151)</source>
        <translation>ID%1 bearbeiten (0000000-2097151)</translation>
    </message>
    <message>
        <source>ID%1</source>
        <translation>ID%1</translation>
    </message>
    <message>
        <source>Public</source>
        <translation>Öffentlich</translation>
    </message>
    <message>
        <source>Select ID%1 Message To Private Or Public</source>
        <translation>Nachrichten an ID%1 privat oder öffentlich</translation>
    </message>
    <message>
        <source>ID%1 Public</source>
        <translation>ID%1 öffentlich</translation>
    </message>
    <message>
        <source>Select Pager Language</source>
        <translation>Sprache des Pagers wählen</translation>
    </message>
    <message>
        <source>Set Password For Pager(0000-9999)</source>
        <translation>Passwort des Pagers setzen (0000-9999)</translation>
    </message>
    <message>
        <source>Set UnRead Alarm Time(0 - 9 minute)</source>
        <translation>Alarmzeit für Ungelesenes setzen (0 - 9 Minuten)</translation>
    </message>
    <message>
        <source>Set Sequential Time (0..9 minutte)</source>
        <translation>Sequenzzeit setzen (0..9 Minuten)</translation>
    </message>
    <message>
        <source>Set LCD Level ( 0 - 31)</source>
        <translation>LCD-Stufe setzen ( 0 - 31)</translation>
    </message>
    <message>
        <source>Language Select</source>
        <translation>Sprachwahl</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>UnRead Alarm:</source>
        <translation>Ungelesen-Alarm:</translation>
    </message>
    <message>
        <source>Sequential Time:</source>
        <translation>Sequenzzeit:</translation>
    </message>
    <message>
        <source>LCD Level:</source>
        <translation>LCD-Stufe:</translation>
    </message>
    <message>
        <source>Enable Manual Programming</source>
        <translation>Manuelle Programmierung</translation>
    </message>
    <message>
        <source>Enable Manual Program ID</source>
        <translation>Manuelle ID-Programmierung zulassen</translation>
    </message>
    <message>
        <source>Test Mode</source>
        <translation>Testmodus</translation>
    </message>
    <message>
        <source>Set Pager Alert Mode To Test Mode</source>
        <translation>Alarmmodus des Pagers auf Testmodus setzen</translation>
    </message>
    <message>
        <source>Display Message For 2-Line</source>
        <translation>Nachricht zweizeilig</translation>
    </message>
    <message>
        <source>Select Message Display For 1-Line Or 2-Line</source>
        <translation>Nachrichtenanzeige ein- oder zweizeilig wählen</translation>
    </message>
    <message>
        <source>14 Bit Message Hi/Lo Switch</source>
        <translation>14 Bit: Hi/Lo tauschen</translation>
    </message>
    <message>
        <source>Set Receive 14 Bit Message Change Hi/Lo Byte</source>
        <translation>Beim Empfang von 14-Bit-Nachrichten High-/Low-Byte tauschen</translation>
    </message>
    <message>
        <source>Numberic  Char For Chinese </source>
        <translation>Ziffern für Chinesisch</translation>
    </message>
    <message>
        <source>Select Numberic Char For Chinese (0..9ABCDE)</source>
        <translation>Ziffernzeichen für Chinesisch wählen (0..9ABCDE)</translation>
    </message>
    <message>
        <source>Private Message To Numb(4 Bit)</source>
        <translation>Privat nur Ziffern (4 Bit)</translation>
    </message>
    <message>
        <source>Private Message To Number(4 Bit) Only</source>
        <translation>Private Nachrichten nur als Ziffern (4 Bit)</translation>
    </message>
    <message>
        <source>Enable UnRead Alarm</source>
        <translation>Ungelesen-Alarm ein</translation>
    </message>
    <message>
        <source>Enable UnRead Alarm </source>
        <translation>Alarm für ungelesene Nachrichten einschalten</translation>
    </message>
    <message>
        <source>Date Display To DD/MM</source>
        <translation>Datum als TT/MM</translation>
    </message>
    <message>
        <source>Set DATE Display Type (MM/DD or DD/MM)</source>
        <translation>Datumsanzeige wählen (MM/TT oder TT/MM)</translation>
    </message>
    <message>
        <source>LCD Off On Page Idle</source>
        <translation>LCD aus im Ruhezustand</translation>
    </message>
    <message>
        <source>LCD Off On Pager Idle</source>
        <translation>LCD aus, wenn der Pager ruht</translation>
    </message>
    <message>
        <source>Set Fun-A Receive 4 Bit Message</source>
        <translation>Fun-A: 4-Bit-Nachrichten empfangen</translation>
    </message>
    <message>
        <source>Set Fun-A Receive 7Bit Message</source>
        <translation>Fun-A: 7-Bit-Nachrichten empfangen</translation>
    </message>
    <message>
        <source>Set Fun-A Receive 14Bit Message</source>
        <translation>Fun-A: 14-Bit-Nachrichten empfangen</translation>
    </message>
    <message>
        <source>Set Fun-B Receive 4Bit Message</source>
        <translation>Fun-B: 4-Bit-Nachrichten empfangen</translation>
    </message>
    <message>
        <source>Set Fun-B Receive 7Bit Message</source>
        <translation>Fun-B: 7-Bit-Nachrichten empfangen</translation>
    </message>
    <message>
        <source>Set Fun-B Receive 14Bit Message</source>
        <translation>Fun-B: 14-Bit-Nachrichten empfangen</translation>
    </message>
    <message>
        <source>Set Fun-C Receive 4Bit Message</source>
        <translation>Fun-C: 4-Bit-Nachrichten empfangen</translation>
    </message>
    <message>
        <source>Set Fun-C Receive 7Bit Message</source>
        <translation>Fun-C: 7-Bit-Nachrichten empfangen</translation>
    </message>
    <message>
        <source>Set Fun-C Receive 14Bit Message</source>
        <translation>Fun-C: 14-Bit-Nachrichten empfangen</translation>
    </message>
    <message>
        <source>Set Fun-D Receive 4Bit Message</source>
        <translation>Fun-D: 4-Bit-Nachrichten empfangen</translation>
    </message>
    <message>
        <source>Set Fun-D Receive 7Bit Message</source>
        <translation>Fun-D: 7-Bit-Nachrichten empfangen</translation>
    </message>
    <message>
        <source>Set Fun-D Receive 14Bit Message</source>
        <translation>Fun-D: 14-Bit-Nachrichten empfangen</translation>
    </message>
    <message>
        <source>Fun %1 Receive Type</source>
        <translation>Fun %1 Empfangsart</translation>
    </message>
    <message>
        <source>%1 Bit Message</source>
        <translation>%1-Bit-Nachricht</translation>
    </message>
    <message>
        <source>Fun %1: %2 Bit Message</source>
        <translation>Fun %1: %2-Bit-Nachricht</translation>
    </message>
    <message>
        <source>BPS Select</source>
        <translation>BPS-Auswahl</translation>
    </message>
    <message>
        <source>Set BPS To %1 band</source>
        <translation>BPS auf %1 Baud setzen</translation>
    </message>
    <message>
        <source>Signal Inverse</source>
        <translation>Signal invertiert</translation>
    </message>
    <message>
        <source>Set RF Signal Inverse</source>
        <translation>RF-Signal invertieren</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>Create A Define Data For Page</source>
        <translation>Standarddaten für den Pager anlegen</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>Open an existing file</source>
        <translation>Eine vorhandene Datei öffnen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save current file</source>
        <translation>Aktuelle Datei speichern</translation>
    </message>
    <message>
        <source>&amp;Password</source>
        <translation>&amp;Passwort</translation>
    </message>
    <message>
        <source>Set Password For Program Page</source>
        <translation>Programmierpasswort für den Pager setzen</translation>
    </message>
    <message>
        <source>Au&amp;to..</source>
        <translation>Au&amp;to..</translation>
    </message>
    <message>
        <source>Input A Number For Auto ADD ID1</source>
        <translation>Zahl eingeben, die nach jedem Schreiben zu ID1 addiert wird</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Exit this application</source>
        <translation>Programm beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Logo/ID</source>
        <translation>&amp;Logo/ID</translation>
    </message>
    <message>
        <source>Edit Page Logo And ID </source>
        <translation>Logo und IDs des Pagers bearbeiten</translation>
    </message>
    <message>
        <source>P&amp;age Options</source>
        <translation>P&amp;ager-Optionen</translation>
    </message>
    <message>
        <source>Edit Page Options</source>
        <translation>Pager-Optionen bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Fun Option</source>
        <translation>&amp;Fun-Option</translation>
    </message>
    <message>
        <source>&amp;RF Options</source>
        <translation>&amp;RF-Optionen</translation>
    </message>
    <message>
        <source>Edit RF Options</source>
        <translation>RF-Optionen bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Program</source>
        <translation>&amp;Programm</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Read Data For Page</source>
        <translation>Daten vom Pager lesen</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>Write Data To Page</source>
        <translation>Daten zum Pager schreiben</translation>
    </message>
    <message>
        <source>ReWrite</source>
        <translation>Serie schreiben (ReWrite)</translation>
    </message>
    <message>
        <source>Repeat Write Data To Page - swap the pager during the 4 s pause after each one written, or it is written again with the next ID</source>
        <translation>Daten wiederholt zum Pager schreiben - den Pager in der Pause von 4 s nach jedem geschriebenen wechseln, sonst wird er mit der nächsten ID noch einmal geschrieben</translation>
    </message>
    <message>
        <source>Production &amp;Log...</source>
        <translation>Produktions&amp;protokoll...</translation>
    </message>
    <message>
        <source>Choose the CSV file that records every ReWrite pass and keeps IDs from repeating</source>
        <translation>CSV-Datei wählen, die jeden ReWrite-Durchgang festhält und doppelte IDs verhindert</translation>
    </message>
    <message>
        <source>&amp;I/O Port</source>
        <translation>&amp;I/O-Port</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>Ü&amp;ber...</translation>
    </message>
    <message>
        <source>Show program information</source>
        <translation>Programminformationen anzeigen</translation>
    </message>
    <message>
        <source>ZELPAQ %1

Reads, edits and writes the configuration of POCSAG alphanumeric pagers through a cable on the parallel port, and keeps it in .psg files.

Licence: GPL-3.0-or-later

Language: %2</source>
        <translation>ZELPAQ %1

Liest, bearbeitet und schreibt die Konfiguration alphanumerischer POCSAG-Pager über ein Kabel am Parallelport und speichert sie in .psg-Dateien.

Lizenz: GPL-3.0-or-later

Sprache: %2</translation>
    </message>
    <message>
        <source>About ZELPAQ</source>
        <translation>Über ZELPAQ</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Pocsag File(*.psg)</source>
        <translation>POCSAG-Datei (*.psg)</translation>
    </message>
    <message>
        <source>Open File %1 Error! (%2)</source>
        <translation>Fehler beim Öffnen der Datei %1! (%2)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Warning: %1 is %2 bytes long, not %3</source>
        <translation>Warnung: %1 ist %2 Bytes lang, nicht %3</translation>
    </message>
    <message>
        <source>Its first %1 bytes were loaded; the bytes past %1 are ignored.</source>
        <translation>Die ersten %1 Bytes wurden geladen; die Bytes nach %1 werden ignoriert.</translation>
    </message>
    <message>
        <source>Its %1 bytes were loaded over the first %1 of the image; the rest of the image is kept as it was.</source>
        <translation>Ihre %1 Bytes wurden über die ersten %1 des Abbilds geladen; der Rest des Abbilds bleibt unverändert.</translation>
    </message>
    <message>
        <source>%1 is %2 bytes long, not %3.
%4</source>
        <translation>%1 ist %2 Bytes lang, nicht %3.
%4</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Enter 4 Digit For Password(0000-9999)</source>
        <translation>4 Ziffern für das Passwort eingeben (0000-9999)</translation>
    </message>
    <message>
        <source>Auto ID</source>
        <translation>Auto-ID</translation>
    </message>
    <message>
        <source>Enter 4 Digit For Auto ID(0000-9999)</source>
        <translation>4 Ziffern für die Auto-ID eingeben (0000-9999)</translation>
    </message>
    <message>
        <source>%1 is running. Stop it (the pager is switched off) and close?</source>
        <translation>%1 läuft. Anhalten (der Pager wird ausgeschaltet) und schließen?</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Port in use: %1</source>
        <translation>Verwendeter Port: %1</translation>
    </message>
    <message>
        <source>%1: the run does not start.</source>
        <translation>%1: die Serie startet nicht.</translation>
    </message>
    <message>
        <source>Production Log</source>
        <translation>Produktionsprotokoll</translation>
    </message>
    <message>
        <source>Production log (*.csv)</source>
        <translation>Produktionsprotokoll (*.csv)</translation>
    </message>
    <message>
        <source>Production log %1: %2 IDs written, the last %3</source>
        <translation>Produktionsprotokoll %1: %2 IDs geschrieben, zuletzt %3</translation>
    </message>
    <message>
        <source>Production log %1: %2 IDs written</source>
        <translation>Produktionsprotokoll %1: %2 IDs geschrieben</translation>
    </message>
    <message>
        <source>The run stopped: %1.</source>
        <translation>Die Serie wurde beendet: %1.</translation>
    </message>
    <message>
        <source>Enter another ID1 to go on.</source>
        <translation>Geben Sie eine andere ID1 ein, um fortzufahren.</translation>
    </message>
    <message>
        <source>Write ID1 %1 (%2), as an auto-ID step of 0 does?</source>
        <translation>ID1 %1 schreiben (%2), wie es eine Auto-ID-Schrittweite von 0 tut?</translation>
    </message>
    <message>
        <source>Go on at ID1 %1 (%2), as an auto-ID step of 0 does?</source>
        <translation>Bei ID1 %1 weitermachen (%2), wie es eine Auto-ID-Schrittweite von 0 tut?</translation>
    </message>
    <message>
        <source>Write ID1 %1, after ID1 %2 (%3)?</source>
        <translation>ID1 %1 schreiben, nach ID1 %2 (%3)?</translation>
    </message>
    <message>
        <source>Go on at ID1 %1, after ID1 %2 (%3)?</source>
        <translation>Bei ID1 %1 weitermachen, nach ID1 %2 (%3)?</translation>
    </message>
    <message>
        <source>%1: the Write does not start.</source>
        <translation>%1: das Schreiben startet nicht.</translation>
    </message>
    <message>
        <source>stopped with Esc</source>
        <translation>mit Esc beendet</translation>
    </message>
    <message>
        <source>Production</source>
        <translation>Produktion</translation>
    </message>
    <message>
        <source>Read &amp;Back After Write</source>
        <translation>Nach dem Schreiben &amp;zurücklesen</translation>
    </message>
    <message>
        <source>Write and ReWrite read each pager back after its write, and count it written only when it holds the image (about 5.6 s more a pager)</source>
        <translation>Schreiben und Serie schreiben lesen jeden Pager nach dem Schreiben zurück und zählen ihn nur als geschrieben, wenn er das Abbild enthält (etwa 5,6 s mehr je Pager)</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>Rüc&amp;kgängig</translation>
    </message>
    <message>
        <source>Take back the last change of the fields (in a text field, what was typed there first)</source>
        <translation>Nimmt die letzte Änderung der Felder zurück (in einem Textfeld zuerst das dort Getippte)</translation>
    </message>
    <message>
        <source>Make again the change Undo took back</source>
        <translation>Stellt die Änderung wieder her, die Rückgängig zurückgenommen hat</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>Felder</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>Rüc&amp;kgängig: %1</translation>
    </message>
    <message>
        <source>Re&amp;do</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>Re&amp;do %1</source>
        <translation>&amp;Wiederherstellen: %1</translation>
    </message>
    <message>
        <source>Warning: the settings cannot be saved in %1</source>
        <translation>Warnung: Die Einstellungen können nicht in %1 gespeichert werden</translation>
    </message>
    <message>
        <source>The backups in %1 cannot be listed: %2</source>
        <translation>Die Sicherungen in %1 können nicht aufgelistet werden: %2</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sicherung</translation>
    </message>
    <message>
        <source>backup of ID1 %1</source>
        <translation>Sicherung von ID1 %1</translation>
    </message>
    <message>
        <source>&amp;Backups...</source>
        <translation>Sic&amp;herungen...</translation>
    </message>
    <message>
        <source>Load a pager record kept when a pager was read</source>
        <translation>Einen beim Lesen eines Pagers aufbewahrten Datensatz laden</translation>
    </message>
    <message>
        <source>Back Up Before Write</source>
        <translation>Vor dem Schreiben sichern</translation>
    </message>
    <message>
        <source>Write reads the pager first and keeps its record (File &gt; Backups...); when that read fails, nothing is written</source>
        <translation>Schreiben liest zuerst den Pager und bewahrt seinen Datensatz auf (Datei &gt; Sicherungen...); schlägt dieses Lesen fehl, wird nichts geschrieben</translation>
    </message>
    <message>
        <source>&amp;Keep Every Record Read</source>
        <translation>Jeden gelesenen Datensatz &amp;aufbewahren</translation>
    </message>
    <message>
        <source>Each record Read reads is kept in the backup folder (File &gt; Backups...)</source>
        <translation>Jeder von Lesen gelesene Datensatz wird im Sicherungsordner aufbewahrt (Datei &gt; Sicherungen...)</translation>
    </message>
    <message>
        <source>Warning: the record read was not kept: %1</source>
        <translation>Warnung: Der gelesene Datensatz wurde nicht aufbewahrt: %1</translation>
    </message>
    <message>
        <source>Nothing was written: %1</source>
        <translation>Nichts wurde geschrieben: %1</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Prüfen</translation>
    </message>
    <message>
        <source>Compare the pager with the fields, field by field; neither is changed</source>
        <translation>Den Pager Feld für Feld mit den Feldern vergleichen; keines von beiden wird geändert</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::ProgrammerWorker</name>
    <message>
        <source>No port is selected.</source>
        <translation>Kein Port ausgewählt.</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::RunView</name>
    <message>
        <source>Next ID1: %1</source>
        <translation>Nächste ID1: %1</translation>
    </message>
    <message>
        <source>No production log (Program &gt; Production Log...)</source>
        <translation>Kein Produktionsprotokoll (Programm &gt; Produktionsprotokoll...)</translation>
    </message>
    <message>
        <source>Log: %1</source>
        <translation>Protokoll: %1</translation>
    </message>
    <message>
        <source>Waiting for a pager on the cable</source>
        <translation>Warten auf einen Pager am Kabel</translation>
    </message>
    <message>
        <source>Writing ID1 %1: leave the pager on</source>
        <translation>Schreibe ID1 %1: Pager angeschlossen lassen</translation>
    </message>
    <message>
        <source>Writing: leave the pager on</source>
        <translation>Schreibe: Pager angeschlossen lassen</translation>
    </message>
    <message>
        <source>Next ID1: none</source>
        <translation>Nächste ID1: keine</translation>
    </message>
    <message>
        <source>Swap the pager now: %1 s</source>
        <translation>Jetzt Pager wechseln: %1 s</translation>
    </message>
    <message>
        <source>No pager on the cable: trying again</source>
        <translation>Kein Pager am Kabel: neuer Versuch</translation>
    </message>
    <message>
        <source>Pass failed: trying again</source>
        <translation>Durchgang fehlgeschlagen: neuer Versuch</translation>
    </message>
    <message>
        <source>Run ended</source>
        <translation>Serie beendet</translation>
    </message>
    <message>
        <source>Stopping after this pager (Esc)</source>
        <translation>Ende nach diesem Pager (Esc)</translation>
    </message>
    <message>
        <source>Last pass failed: %1</source>
        <translation>Letzter Durchgang fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Written: %1    Failed passes: %2    %3 pagers/h</source>
        <translation>Geschrieben: %1    Fehlgeschlagen: %2    %3 Pager/h</translation>
    </message>
    <message>
        <source>No run yet</source>
        <translation>Noch keine Serie</translation>
    </message>
    <message>
        <source>F4 (Program &gt; ReWrite) starts one</source>
        <translation>F4 (Programm &gt; ReWrite) startet eine</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::TEditDlg</name>
    <message>
        <source>Password Dialog</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Enter password:</source>
        <translation>Passwort eingeben:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::VerifyDialog</name>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>%1 (code %2)</source>
        <translation>%1 (Code %2)</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Prüfen</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Feld</translation>
    </message>
    <message>
        <source>Pager</source>
        <translation>Pager</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>byte %1</source>
        <translation>Byte %1</translation>
    </message>
    <message>
        <source>The pager keeps the legacy layout, which has no place for bytes 42-45: they were not compared.</source>
        <translation>Der Pager verwendet das alte Layout, das keinen Platz für die Bytes 42-45 hat: sie wurden nicht verglichen.</translation>
    </message>
    <message>
        <source>The pager holds what the fields show.</source>
        <translation>Der Pager enthält, was die Felder zeigen.</translation>
    </message>
    <message>
        <source>The pager does not hold what the fields show.</source>
        <translation>Der Pager enthält nicht, was die Felder zeigen.</translation>
    </message>
</context>
</TS>
