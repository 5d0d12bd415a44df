<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>CoreTexts</name>
    <message>
        <source>Read Ddata For Pager,Wait.........</source>
        <translation>Lecture des données du pager, patientez.........</translation>
    </message>
    <message>
        <source>Write Data To Pager,Wait.........</source>
        <translation>Écriture des données dans le pager, patientez.........</translation>
    </message>
    <message>
        <source>Pager Power ON Fail !</source>
        <translation>Échec de mise sous tension (Power ON) du pager !</translation>
    </message>
    <message>
        <source>Send Command To Pager Error !</source>
        <translation>Erreur d&apos;envoi de commande au pager !</translation>
    </message>
    <message>
        <source>Read Data For Pager Error !</source>
        <translation>Erreur de lecture des données du pager !</translation>
    </message>
    <message>
        <source>Write Data To Pager Error !</source>
        <translation>Erreur d&apos;écriture des données du pager !</translation>
    </message>
    <message>
        <source>Data Checksum Error !</source>
        <translation>Erreur de somme de contrôle (checksum) !</translation>
    </message>
    <message>
        <source>Reaad Data For Pager Completion</source>
        <translation>Lecture des données du pager terminée</translation>
    </message>
    <message>
        <source>Write Data To Pager Completion</source>
        <translation>Écriture des données du pager terminée</translation>
    </message>
    <message>
        <source>Password Error</source>
        <translation>Erreur de mot de passe</translation>
    </message>
    <message>
        <source>Load Phrase Data For Pager,Wait.....</source>
        <translation>Chargement des phrases du pager, patientez.....</translation>
    </message>
    <message>
        <source>Save Phrase Data To Pager,Wait.....</source>
        <translation>Enregistrement des phrases dans le pager, patientez.....</translation>
    </message>
    <message>
        <source>Load Phrase Data OK....</source>
        <translation>Phrases chargées OK....</translation>
    </message>
    <message>
        <source>Save Phrase Data OK....</source>
        <translation>Phrases enregistrées OK....</translation>
    </message>
    <message>
        <source>Repeat Write Data To Pager,[ESC] Key Exit</source>
        <translation>Écriture répétée dans le pager, touche [ESC] pour quitter</translation>
    </message>
    <message>
        <source>Verify Data For Pager,Wait.........</source>
        <translation>Vérification des données du pager, patientez.........</translation>
    </message>
    <message>
        <source>ID Error! ( 0 &lt;= ID &lt;= 2097151 )</source>
        <translation>Erreur d&apos;ID ! ( 0 &lt;= ID &lt;= 2097151 )</translation>
    </message>
    <message>
        <source>LCD Level Error! ( 0 &lt;= Level &lt;= 31 )</source>
        <translation>Erreur de niveau LCD ! ( 0 &lt;= niveau &lt;= 31 )</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; n&apos;est pas un nombre entier valide</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>Chinois</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Anglais</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Russe</translation>
    </message>
    <message>
        <source>Spain</source>
        <translation>Espagnol</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>Portugais</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Français</translation>
    </message>
    <message>
        <source>Russian(NEC)</source>
        <translation>Russe (NEC)</translation>
    </message>
    <message>
        <source>Set Print Port To %1</source>
        <translation>Choisir le port imprimante %1</translation>
    </message>
    <message>
        <source>Virtual Pager</source>
        <translation>Pager virtuel</translation>
    </message>
    <message>
        <source>Use The Virtual Pager (No Cable Needed)</source>
        <translation>Utiliser le pager virtuel (sans câble)</translation>
    </message>
    <message>
        <source>%1: no such port on this machine</source>
        <translation>%1 : port absent de cette machine</translation>
    </message>
    <message>
        <source>raw port I/O at %1</source>
        <translation>E/S directes du port à %1</translation>
    </message>
    <message>
        <source>the virtual pager, no hardware</source>
        <translation>le pager virtuel, sans matériel</translation>
    </message>
    <message>
        <source>ID%1, a pager address</source>
        <translation>ID%1, une adresse du pager</translation>
    </message>
    <message>
        <source>ID%1 is received</source>
        <translation>ID%1 est reçu</translation>
    </message>
    <message>
        <source>messages to ID%1 are public, not private</source>
        <translation>les messages à ID%1 sont publics, non privés</translation>
    </message>
    <message>
        <source>the logo text</source>
        <translation>le texte du logo</translation>
    </message>
    <message>
        <source>display language</source>
        <translation>langue d&apos;affichage</translation>
    </message>
    <message>
        <source>the pager&apos;s own password</source>
        <translation>le mot de passe propre au pager</translation>
    </message>
    <message>
        <source>unread alarm time, minutes</source>
        <translation>durée d&apos;alarme des messages non lus, minutes</translation>
    </message>
    <message>
        <source>sequential time, minutes</source>
        <translation>temps séquentiel, minutes</translation>
    </message>
    <message>
        <source>LCD level</source>
        <translation>niveau LCD</translation>
    </message>
    <message>
        <source>bit rate, bit/s</source>
        <translation>débit, bit/s</translation>
    </message>
    <message>
        <source>Fun %1 messages, bits per character</source>
        <translation>messages Fun %1, bits par caractère</translation>
    </message>
    <message>
        <source>RF signal inverse</source>
        <translation>signal RF inversé</translation>
    </message>
    <message>
        <source>unread alarm on</source>
        <translation>alarme des messages non lus active</translation>
    </message>
    <message>
        <source>date shown DD/MM, not MM/DD</source>
        <translation>date affichée JJ/MM, non MM/JJ</translation>
    </message>
    <message>
        <source>14-bit messages: high and low byte swapped</source>
        <translation>messages 14 bits : octets haut et bas permutés</translation>
    </message>
    <message>
        <source>messages on two lines</source>
        <translation>messages sur deux lignes</translation>
    </message>
    <message>
        <source>numeric characters for Chinese (0..9ABCDE)</source>
        <translation>caractères numériques pour le chinois (0..9ABCDE)</translation>
    </message>
    <message>
        <source>private messages numeric (4-bit) only</source>
        <translation>messages privés numériques (4 bits) seulement</translation>
    </message>
    <message>
        <source>IDs can be programmed on the pager&apos;s keys</source>
        <translation>ID programmables avec les touches du pager</translation>
    </message>
    <message>
        <source>alert in test mode</source>
        <translation>alerte en mode test</translation>
    </message>
    <message>
        <source>LCD off while idle</source>
        <translation>LCD éteint au repos</translation>
    </message>
    <message>
        <source>%1 is not one to four digits</source>
        <translation>%1 ne compte pas de un à quatre chiffres</translation>
    </message>
    <message>
        <source>FTDI USB Adapter</source>
        <translation>Adaptateur USB FTDI</translation>
    </message>
    <message>
        <source>Use The Only FTDI USB Adapter Attached</source>
        <translation>Utiliser le seul adaptateur USB FTDI branché</translation>
    </message>
    <message>
        <source>Use The FTDI Adapter %1</source>
        <translation>Utiliser l&apos;adaptateur FTDI %1</translation>
    </message>
    <message>
        <source>FTDI adapter %1</source>
        <translation>adaptateur FTDI %1</translation>
    </message>
    <message>
        <source>raw port I/O at %1: not on this machine (x86 PCs only)</source>
        <translation>E/S directes de port à %1 : absentes de cette machine (PC x86 seulement)</translation>
    </message>
    <message>
        <source>GPIO chip %1: not on this machine</source>
        <translation>puce GPIO %1 : absente de cette machine</translation>
    </message>
    <message>
        <source>GPIO chip %1</source>
        <translation>puce GPIO %1</translation>
    </message>
    <message>
        <source>GPIO %1</source>
        <translation>GPIO %1</translation>
    </message>
    <message>
        <source>Use GPIO Chip %1, Raspberry Pi Wiring</source>
        <translation>Utiliser la puce GPIO %1, câblage Raspberry Pi</translation>
    </message>
    <message>
        <source>Pager Does Not Hold The Image</source>
        <translation>Le pager ne contient pas l&apos;image</translation>
    </message>
    <message>
        <source>Read Back Failed</source>
        <translation>Échec de la relecture</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::BackupsDlg</name>
    <message>
        <source>legacy</source>
        <translation>ancien</translation>
    </message>
    <message>
        <source>current</source>
        <translation>actuel</translation>
    </message>
    <message>
        <source>Backups</source>
        <translation>Sauvegardes</translation>
    </message>
    <message>
        <source>Pager records kept after each read, in %1</source>
        <translation>Enregistrements de pager conservés après chaque lecture, dans %1</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>ID1</source>
        <translation>ID1</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Disposition</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>&amp;Charger</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::MainForm</name>
    <message>
        <source>The image holds %1 here, which this field cannot show. It is kept as it is until you change the field.</source>
        <translation>L&apos;image contient ici %1, que ce champ ne peut pas afficher. Cette valeur est conservée tant que vous ne modifiez pas le champ.</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sans titre</translation>
    </message>
    <message>
        <source>%1 already exists.
Replace it?</source>
        <translation>%1 existe déjà.
Le remplacer ?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>Enregistrer les modifications de %1 ?</translation>
    </message>
    <message>
        <source>The pager&apos;s record was not taken: the fields keep your edits</source>
        <translation>L&apos;enregistrement du pager n&apos;a pas été repris : les champs gardent vos modifications</translation>
    </message>
    <message>
        <source>pager record (ID1 %1)</source>
        <translation>enregistrement du pager (ID1 %1)</translation>
    </message>
    <message>
        <source>%1; using the default password</source>
        <translation>%1 ; le mot de passe par défaut est utilisé</translation>
    </message>
    <message>
        <source>Logo/ID</source>
        <translation>Logo/ID</translation>
    </message>
    <message>
        <source>Page Options</source>
        <translation>Options pager</translation>
    </message>
    <message>
        <source>ID-Fun Type</source>
        <translation>Type ID-Fun</translation>
    </message>
    <message>
        <source>RF Options</source>
        <translation>Options RF</translation>
    </message>
    <message>
        <source>Logo Display For Page</source>
        <translation>Logo affiché par le pager</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>Edit LOGO </source>
        <translation>Modifier le LOGO</translation>
    </message>
    <message>
        <source>Page ID</source>
        <translation>ID du pager</translation>
    </message>
    <message>
        <source>ID%1:</source>
        <translation>ID%1 :</translation>
    </message>
    <message>
        <source>Enable/Disable ID%1</source>
        <translation>Activer/désactiver ID%1</translation>
    </message>
    <message>
        <source>Edit ID%1 (0000000-2097151)</source>
        <translation>Modifier ID%1 (0000000-2097151)</translation>
    </message>
    <message>
        <source>ID%1</source>
        <translation>ID%1</translation>
    </message>
    <message>
        <source>Public</source>
        <translation>Public</translation>
    </message>
    <message>
        <source>Select ID%1 Message To Private Or Public</source>
        <translation>Messages à ID%1 privés ou publics</translation>
    </message>
    <message>
        <source>ID%1 Public</source>
        <translation>ID%1 public</translation>
    </message>
    <message>
        <source>Select Pager Language</source>
        <translation>Choisir la langue du pager</translation>
    </message>
    <message>
        <source>Set Password For Pager(0000-9999)</source>
        <translation>Mot de passe du pager (0000-9999)</translation>
    </message>
    <message>
        <source>Set UnRead Alarm Time(0 - 9 minute)</source>
        <translation>Durée d&apos;alarme des messages non lus (0 - 9 minutes)</translation>
    </message>
    <message>
        <source>Set Sequential Time (0..9 minutte)</source>
        <translation>Temps séquentiel (0..9 minutes)</translation>
    </message>
    <message>
        <source>Set LCD Level ( 0 - 31)</source>
        <translation>Niveau LCD ( 0 - 31)</translation>
    </message>
    <message>
        <source>Language Select</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>UnRead Alarm:</source>
        <translation>Alarme non lus :</translation>
    </message>
    <message>
        <source>Sequential Time:</source>
        <translation>Temps séquentiel :</translation>
    </message>
    <message>
        <source>LCD Level:</source>
        <translation>Niveau LCD :</translation>
    </message>
    <message>
        <source>Enable Manual Programming</source>
        <translation>Programmation manuelle</translation>
    </message>
    <message>
        <source>Enable Manual Program ID</source>
        <translation>Autoriser la programmation manuelle des ID</translation>
    </message>
    <message>
        <source>Test Mode</source>
        <translation>Mode test</translation>
    </message>
    <message>
        <source>Set Pager Alert Mode To Test Mode</source>
        <translation>Mettre l&apos;alerte du pager en mode test</translation>
    </message>
    <message>
        <source>Display Message For 2-Line</source>
        <translation>Message sur 2 lignes</translation>
    </message>
    <message>
        <source>Select Message Display For 1-Line Or 2-Line</source>
        <translation>Affichage des messages sur 1 ou 2 lignes</translation>
    </message>
    <message>
        <source>14 Bit Message Hi/Lo Switch</source>
        <translation>14 bits : inverser Hi/Lo</translation>
    </message>
    <message>
        <source>Set Receive 14 Bit Message Change Hi/Lo Byte</source>
        <translation>Permuter les octets haut/bas des messages 14 bits reçus</translation>
    </message>
    <message>
        <source>Numberic  Char For Chinese </source>
        <translation>Chiffres pour le chinois</translation>
    </message>
    <message>
        <source>Select Numberic Char For Chinese (0..9ABCDE)</source>
        <translation>Caractères numériques pour le chinois (0..9ABCDE)</translation>
    </message>
    <message>
        <source>Private Message To Numb(4 Bit)</source>
        <translation>Privé en chiffres (4 bits)</translation>
    </message>
    <message>
        <source>Private Message To Number(4 Bit) Only</source>
        <translation>Messages privés en chiffres (4 bits) seulement</translation>
    </message>
    <message>
        <source>Enable UnRead Alarm</source>
        <translation>Alarme non lus active</translation>
    </message>
    <message>
        <source>Enable UnRead Alarm </source>
        <translation>Activer l&apos;alarme des messages non lus</translation>
    </message>
    <message>
        <source>Date Display To DD/MM</source>
        <translation>Date au format JJ/MM</translation>
    </message>
    <message>
        <source>Set DATE Display Type (MM/DD or DD/MM)</source>
        <translation>Format de la date (MM/JJ ou JJ/MM)</translation>
    </message>
    <message>
        <source>LCD Off On Page Idle</source>
        <translation>LCD éteint au repos</translation>
    </message>
    <message>
        <source>LCD Off On Pager Idle</source>
        <translation>LCD éteint quand le pager est au repos</translation>
    </message>
    <message>
        <source>Set Fun-A Receive 4 Bit Message</source>
        <translation>Fun-A : recevoir des messages 4 bits</translation>
    </message>
    <message>
        <source>Set Fun-A Receive 7Bit Message</source>
        <translation>Fun-A : recevoir des messages 7 bits</translation>
    </message>
    <message>
        <source>Set Fun-A Receive 14Bit Message</source>
        <translation>Fun-A : recevoir des messages 14 bits</translation>
    </message>
    <message>
        <source>Set Fun-B Receive 4Bit Message</source>
        <translation>Fun-B : recevoir des messages 4 bits</translation>
    </message>
    <message>
        <source>Set Fun-B Receive 7Bit Message</source>
        <translation>Fun-B : recevoir des messages 7 bits</translation>
    </message>
    <message>
        <source>Set Fun-B Receive 14Bit Message</source>
        <translation>Fun-B : recevoir des messages 14 bits</translation>
    </message>
    <message>
        <source>Set Fun-C Receive 4Bit Message</source>
        <translation>Fun-C : recevoir des messages 4 bits</translation>
    </message>
    <message>
        <source>Set Fun-C Receive 7Bit Message</source>
        <translation>Fun-C : recevoir des messages 7 bits</translation>
    </message>
    <message>
        <source>Set Fun-C Receive 14Bit Message</source>
        <translation>Fun-C : recevoir des messages 14 bits</translation>
    </message>
    <message>
        <source>Set Fun-D Receive 4Bit Message</source>
        <translation>Fun-D : recevoir des messages 4 bits</translation>
    </message>
    <message>
        <source>Set Fun-D Receive 7Bit Message</source>
        <translation>Fun-D : recevoir des messages 7 bits</translation>
    </message>
    <message>
        <source>Set Fun-D Receive 14Bit Message</source>
        <translation>Fun-D : recevoir des messages 14 bits</translation>
    </message>
    <message>
        <source>Fun %1 Receive Type</source>
        <translation>Réception Fun %1</translation>
    </message>
    <message>
        <source>%1 Bit Message</source>
        <translation>Message %1 bits</translation>
    </message>
    <message>
        <source>Fun %1: %2 Bit Message</source>
        <translation>Fun %1 : message %2 bits</translation>
    </message>
    <message>
        <source>BPS Select</source>
        <translation>Choix BPS</translation>
    </message>
    <message>
        <source>Set BPS To %1 band</source>
        <translation>Régler le débit à %1 bauds</translation>
    </message>
    <message>
        <source>Signal Inverse</source>
        <translation>Signal inversé</translation>
    </message>
    <message>
        <source>Set RF Signal Inverse</source>
        <translation>Inverser le signal RF</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nouveau</translation>
    </message>
    <message>
        <source>Create A Define Data For Page</source>
        <translation>Créer les données par défaut du pager</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Ouvrir...</translation>
    </message>
    <message>
        <source>Open an existing file</source>
        <translation>Ouvrir un fichier existant</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Save current file</source>
        <translation>Enregistrer le fichier courant</translation>
    </message>
    <message>
        <source>&amp;Password</source>
        <translation>Mot de &amp;passe</translation>
    </message>
    <message>
        <source>Set Password For Program Page</source>
        <translation>Définir le mot de passe de programmation</translation>
    </message>
    <message>
        <source>Au&amp;to..</source>
        <translation>Au&amp;to..</translation>
    </message>
    <message>
        <source>Input A Number For Auto ADD ID1</source>
        <translation>Saisir le nombre ajouté à ID1 après chaque écriture</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Exit this application</source>
        <translation>Quitter l&apos;application</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>É&amp;dition</translation>
    </message>
    <message>
        <source>&amp;Logo/ID</source>
        <translation>&amp;Logo/ID</translation>
    </message>
    <message>
        <source>Edit Page Logo And ID </source>
        <translation>Modifier le logo et les ID du pager</translation>
    </message>
    <message>
        <source>P&amp;age Options</source>
        <translation>Options p&amp;ager</translation>
    </message>
    <message>
        <source>Edit Page Options</source>
        <translation>Modifier les options du pager</translation>
    </message>
    <message>
        <source>&amp;Fun Option</source>
        <translation>Option &amp;Fun</translation>
    </message>
    <message>
        <source>&amp;RF Options</source>
        <translation>Options &amp;RF</translation>
    </message>
    <message>
        <source>Edit RF Options</source>
        <translation>Modifier les options RF</translation>
    </message>
    <message>
        <source>&amp;Program</source>
        <translation>&amp;Programme</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Read Data For Page</source>
        <translation>Lire les données du pager</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Écrire</translation>
    </message>
    <message>
        <source>Write Data To Page</source>
        <translation>Écrire les données dans le pager</translation>
    </message>
    <message>
        <source>ReWrite</source>
        <translation>Écriture en série (ReWrite)</translation>
    </message>
    <message>
        <source>Repeat Write Data To Page - swap the pager during the 4 s pause after each one written, or it is written again with the next ID</source>
        <translation>Écriture répétée dans les pagers - changez de pager pendant la pause de 4 s après chaque écriture, sinon il est réécrit avec l&apos;ID suivant</translation>
    </message>
    <message>
        <source>Production &amp;Log...</source>
        <translation>&amp;Journal de production...</translation>
    </message>
    <message>
        <source>Choose the CSV file that records every ReWrite pass and keeps IDs from repeating</source>
        <translation>Choisir le fichier CSV qui note chaque passe ReWrite et empêche les ID de se répéter</translation>
    </message>
    <message>
        <source>&amp;I/O Port</source>
        <translation>Port &amp;E/S</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>À &amp;propos...</translation>
    </message>
    <message>
        <source>Show program information</source>
        <translation>Afficher les informations du programme</translation>
    </message>
    <message>
        <source>ZELPAQ %1

Reads, edits and writes the configuration of POCSAG alphanumeric pagers through a cable on the parallel port, and keeps it in .psg files.

Licence: GPL-3.0-or-later

Language: %2</source>
        <translation>ZELPAQ %1

Lit, modifie et écrit la configuration des pagers alphanumériques POCSAG par un câble sur le port parallèle, et la conserve dans des fichiers .psg.

Licence : GPL-3.0-or-later

Langue : %2</translation>
    </message>
    <message>
        <source>About ZELPAQ</source>
        <translation>À propos de ZELPAQ</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>Pocsag File(*.psg)</source>
        <translation>Fichier POCSAG (*.psg)</translation>
    </message>
    <message>
        <source>Open File %1 Error! (%2)</source>
        <translation>Erreur d&apos;ouverture du fichier %1 ! (%2)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Ouvrir un fichier</translation>
    </message>
    <message>
        <source>Warning: %1 is %2 bytes long, not %3</source>
        <translation>Avertissement : %1 fait %2 octets, et non %3</translation>
    </message>
    <message>
        <source>Its first %1 bytes were loaded; the bytes past %1 are ignored.</source>
        <translation>Ses %1 premiers octets ont été chargés ; les octets au-delà de %1 sont ignorés.</translation>
    </message>
    <message>
        <source>Its %1 bytes were loaded over the first %1 of the image; the rest of the image is kept as it was.</source>
        <translation>Ses %1 octets ont été chargés sur les %1 premiers de l&apos;image ; le reste de l&apos;image est conservé.</translation>
    </message>
    <message>
        <source>%1 is %2 bytes long, not %3.
%4</source>
        <translation>%1 fait %2 octets, et non %3.
%4</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Enregistrer le fichier</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Enter 4 Digit For Password(0000-9999)</source>
        <translation>Entrez 4 chiffres pour le mot de passe (0000-9999)</translation>
    </message>
    <message>
        <source>Auto ID</source>
        <translation>Auto ID</translation>
    </message>
    <message>
        <source>Enter 4 Digit For Auto ID(0000-9999)</source>
        <translation>Entrez 4 chiffres pour l&apos;auto ID (0000-9999)</translation>
    </message>
    <message>
        <source>%1 is running. Stop it (the pager is switched off) and close?</source>
        <translation>%1 est en cours. L&apos;arrêter (le pager est éteint) et fermer ?</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Port in use: %1</source>
        <translation>Port utilisé : %1</translation>
    </message>
    <message>
        <source>%1: the run does not start.</source>
        <translation>%1 : la série ne démarre pas.</translation>
    </message>
    <message>
        <source>Production Log</source>
        <translation>Journal de production</translation>
    </message>
    <message>
        <source>Production log (*.csv)</source>
        <translation>Journal de production (*.csv)</translation>
    </message>
    <message>
        <source>Production log %1: %2 IDs written, the last %3</source>
        <translation>Journal de production %1 : %2 ID écrits, le dernier %3</translation>
    </message>
    <message>
        <source>Production log %1: %2 IDs written</source>
        <translation>Journal de production %1 : %2 ID écrits</translation>
    </message>
    <message>
        <source>The run stopped: %1.</source>
        <translation>La série s&apos;est arrêtée : %1.</translation>
    </message>
    <message>
        <source>Enter another ID1 to go on.</source>
        <translation>Saisissez un autre ID1 pour continuer.</translation>
    </message>
    <message>
        <source>Write ID1 %1 (%2), as an auto-ID step of 0 does?</source>
        <translation>Écrire l&apos;ID1 %1 (%2), comme le fait un pas d&apos;ID automatique de 0 ?</translation>
    </message>
    <message>
        <source>Go on at ID1 %1 (%2), as an auto-ID step of 0 does?</source>
        <translation>Continuer à l&apos;ID1 %1 (%2), comme le fait un pas d&apos;ID automatique de 0 ?</translation>
    </message>
    <message>
        <source>Write ID1 %1, after ID1 %2 (%3)?</source>
        <translation>Écrire l&apos;ID1 %1, après l&apos;ID1 %2 (%3) ?</translation>
    </message>
    <message>
        <source>Go on at ID1 %1, after ID1 %2 (%3)?</source>
        <translation>Continuer à l&apos;ID1 %1, après l&apos;ID1 %2 (%3) ?</translation>
    </message>
    <message>
        <source>%1: the Write does not start.</source>
        <translation>%1 : l&apos;écriture ne démarre pas.</translation>
    </message>
    <message>
        <source>stopped with Esc</source>
        <translation>arrêtée avec Échap</translation>
    </message>
    <message>
        <source>Production</source>
        <translation>Production</translation>
    </message>
    <message>
        <source>Read &amp;Back After Write</source>
        <translation>&amp;Relire après écriture</translation>
    </message>
    <message>
        <source>Write and ReWrite read each pager back after its write, and count it written only when it holds the image (about 5.6 s more a pager)</source>
        <translation>Écrire et Écriture en série relisent chaque pager après l&apos;écriture et ne le comptent écrit que s&apos;il contient l&apos;image (environ 5,6 s de plus par pager)</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>Ann&amp;uler</translation>
    </message>
    <message>
        <source>Take back the last change of the fields (in a text field, what was typed there first)</source>
        <translation>Annule la dernière modification des champs (dans un champ de texte, d&apos;abord ce qui y a été saisi)</translation>
    </message>
    <message>
        <source>Make again the change Undo took back</source>
        <translation>Refait la modification qu&apos;Annuler a défaite</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>Champs</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>Ann&amp;uler %1</translation>
    </message>
    <message>
        <source>Re&amp;do</source>
        <translation>Réta&amp;blir</translation>
    </message>
    <message>
        <source>Re&amp;do %1</source>
        <translation>Réta&amp;blir %1</translation>
    </message>
    <message>
        <source>Warning: the settings cannot be saved in %1</source>
        <translation>Avertissement : les réglages ne peuvent pas être enregistrés dans %1</translation>
    </message>
    <message>
        <source>The backups in %1 cannot be listed: %2</source>
        <translation>Impossible de lister les sauvegardes de %1 : %2</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sauvegarde</translation>
    </message>
    <message>
        <source>backup of ID1 %1</source>
        <translation>sauvegarde de ID1 %1</translation>
    </message>
    <message>
        <source>&amp;Backups...</source>
        <translation>&amp;Sauvegardes...</translation>
    </message>
    <message>
        <source>Load a pager record kept when a pager was read</source>
        <translation>Charge un enregistrement conservé lors de la lecture d&apos;un pager</translation>
    </message>
    <message>
        <source>Back Up Before Write</source>
        <translation>Sauvegarder avant d&apos;écrire</translation>
    </message>
    <message>
        <source>Write reads the pager first and keeps its record (File &gt; Backups...); when that read fails, nothing is written</source>
        <translation>Écrire lit d&apos;abord le pager et conserve son enregistrement (Fichier &gt; Sauvegardes...) ; si cette lecture échoue, rien n&apos;est écrit</translation>
    </message>
    <message>
        <source>&amp;Keep Every Record Read</source>
        <translation>&amp;Conserver chaque enregistrement lu</translation>
    </message>
    <message>
        <source>Each record Read reads is kept in the backup folder (File &gt; Backups...)</source>
        <translation>Chaque enregistrement lu par Lire est conservé dans le dossier des sauvegardes (Fichier &gt; Sauvegardes...)</translation>
    </message>
    <message>
        <source>Warning: the record read was not kept: %1</source>
        <translation>Avertissement : l&apos;enregistrement lu n&apos;a pas été conservé : %1</translation>
    </message>
    <message>
        <source>Nothing was written: %1</source>
        <translation>Rien n&apos;a été écrit : %1</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Vérifier</translation>
    </message>
    <message>
        <source>Compare the pager with the fields, field by field; neither is changed</source>
        <translation>Comparer le pager aux champs, champ par champ ; ni l&apos;un ni les autres ne changent</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::ProgrammerWorker</name>
    <message>
        <source>No port is selected.</source>
        <translation>Aucun port n&apos;est sélectionné.</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::RunView</name>
    <message>
        <source>Next ID1: %1</source>
        <translation>ID1 suivant : %1</translation>
    </message>
    <message>
        <source>No production log (Program &gt; Production Log...)</source>
        <translation>Pas de journal de production (Programme &gt; Journal de production...)</translation>
    </message>
    <message>
        <source>Log: %1</source>
        <translation>Journal : %1</translation>
    </message>
    <message>
        <source>Waiting for a pager on the cable</source>
        <translation>En attente d&apos;un pager sur le câble</translation>
    </message>
    <message>
        <source>Writing ID1 %1: leave the pager on</source>
        <translation>Écriture de l&apos;ID1 %1 : laissez le pager branché</translation>
    </message>
    <message>
        <source>Writing: leave the pager on</source>
        <translation>Écriture : laissez le pager branché</translation>
    </message>
    <message>
        <source>Next ID1: none</source>
        <translation>ID1 suivant : aucun</translation>
    </message>
    <message>
        <source>Swap the pager now: %1 s</source>
        <translation>Changez de pager maintenant : %1 s</translation>
    </message>
    <message>
        <source>No pager on the cable: trying again</source>
        <translation>Aucun pager sur le câble : nouvel essai</translation>
    </message>
    <message>
        <source>Pass failed: trying again</source>
        <translation>Passage échoué : nouvel essai</translation>
    </message>
    <message>
        <source>Run ended</source>
        <translation>Série terminée</translation>
    </message>
    <message>
        <source>Stopping after this pager (Esc)</source>
        <translation>Arrêt après ce pager (Échap)</translation>
    </message>
    <message>
        <source>Last pass failed: %1</source>
        <translation>Dernier passage échoué : %1</translation>
    </message>
    <message>
        <source>Written: %1    Failed passes: %2    %3 pagers/h</source>
        <translation>Écrits : %1    Passages échoués : %2    %3 pagers/h</translation>
    </message>
    <message>
        <source>No run yet</source>
        <translation>Pas encore de série</translation>
    </message>
    <message>
        <source>F4 (Program &gt; ReWrite) starts one</source>
        <translation>F4 (Programme &gt; ReWrite) en démarre une</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::TEditDlg</name>
    <message>
        <source>Password Dialog</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Enter password:</source>
        <translation>Entrez le mot de passe :</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::VerifyDialog</name>
    <message>
        <source>yes</source>
        <translation>oui</translation>
    </message>
    <message>
        <source>no</source>
        <translation>non</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>inconnu</translation>
    </message>
    <message>
        <source>%1 (code %2)</source>
        <translation>%1 (code %2)</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Vérifier</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Champ</translation>
    </message>
    <message>
        <source>Pager</source>
        <translation>Pager</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenêtre</translation>
    </message>
    <message>
        <source>byte %1</source>
        <translation>octet %1</translation>
    </message>
    <message>
        <source>The pager keeps the legacy layout, which has no place for bytes 42-45: they were not compared.</source>
        <translation>Le pager garde l&apos;ancienne disposition, qui n&apos;a pas de place pour les octets 42-45 : ils n&apos;ont pas été comparés.</translation>
    </message>
    <message>
        <source>The pager holds what the fields show.</source>
        <translation>Le pager contient ce que montrent les champs.</translation>
    </message>
    <message>
        <source>The pager does not hold what the fields show.</source>
        <translation>Le pager ne contient pas ce que montrent les champs.</translation>
    </message>
</context>
</TS>
