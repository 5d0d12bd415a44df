<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>CoreTexts</name>
    <message>
        <source>Read Ddata For Pager,Wait.........</source>
        <translation>Leyendo datos del pager, espere.........</translation>
    </message>
    <message>
        <source>Write Data To Pager,Wait.........</source>
        <translation>Escribiendo datos en el pager, espere.........</translation>
    </message>
    <message>
        <source>Pager Power ON Fail !</source>
        <translation>¡Fallo al encender (Power ON) el pager!</translation>
    </message>
    <message>
        <source>Send Command To Pager Error !</source>
        <translation>¡Error al enviar el comando al pager!</translation>
    </message>
    <message>
        <source>Read Data For Pager Error !</source>
        <translation>¡Error al leer los datos del pager!</translation>
    </message>
    <message>
        <source>Write Data To Pager Error !</source>
        <translation>¡Error al escribir los datos en el pager!</translation>
    </message>
    <message>
        <source>Data Checksum Error !</source>
        <translation>¡Error de suma de comprobación (checksum)!</translation>
    </message>
    <message>
        <source>Reaad Data For Pager Completion</source>
        <translation>Lectura de datos del pager completada</translation>
    </message>
    <message>
        <source>Write Data To Pager Completion</source>
        <translation>Escritura de datos en el pager completada</translation>
    </message>
    <message>
        <source>Password Error</source>
        <translation>Error de contraseña</translation>
    </message>
    <message>
        <source>Load Phrase Data For Pager,Wait.....</source>
        <translation>Cargando frases del pager, espere.....</translation>
    </message>
    <message>
        <source>Save Phrase Data To Pager,Wait.....</source>
        <translation>Guardando frases en el pager, espere.....</translation>
    </message>
    <message>
        <source>Load Phrase Data OK....</source>
        <translation>Frases cargadas OK....</translation>
    </message>
    <message>
        <source>Save Phrase Data OK....</source>
        <translation>Frases guardadas OK....</translation>
    </message>
    <message>
        <source>Repeat Write Data To Pager,[ESC] Key Exit</source>
        <translation>Escritura repetida en el pager, tecla [ESC] para salir</translation>
    </message>
    <message>
        <source>Verify Data For Pager,Wait.........</source>
        <translation>Verificando datos del pager, espere.........</translation>
    </message>
    <message>
        <source>ID Error! ( 0 &lt;= ID &lt;= 2097151 )</source>
        <translation>¡Error de ID! ( 0 &lt;= ID &lt;= 2097151 )</translation>
    </message>
    <message>
        <source>LCD Level Error! ( 0 &lt;= Level &lt;= 31 )</source>
        <translation>¡Error de nivel LCD! ( 0 &lt;= nivel &lt;= 31 )</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; no es un número entero válido</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>Chino</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Inglés</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Ruso</translation>
    </message>
    <message>
        <source>Spain</source>
        <translation>Español</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>Portugués</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Francés</translation>
    </message>
    <message>
        <source>Russian(NEC)</source>
        <translation>Ruso (NEC)</translation>
    </message>
    <message>
        <source>Set Print Port To %1</source>
        <translation>Usar el puerto de impresora %1</translation>
    </message>
    <message>
        <source>Virtual Pager</source>
        <translation>Pager virtual</translation>
    </message>
    <message>
        <source>Use The Virtual Pager (No Cable Needed)</source>
        <translation>Usar el pager virtual (sin cable)</translation>
    </message>
    <message>
        <source>%1: no such port on this machine</source>
        <translation>%1: este equipo no tiene ese puerto</translation>
    </message>
    <message>
        <source>raw port I/O at %1</source>
        <translation>E/S directa del puerto en %1</translation>
    </message>
    <message>
        <source>the virtual pager, no hardware</source>
        <translation>el pager virtual, sin hardware</translation>
    </message>
    <message>
        <source>ID%1, a pager address</source>
        <translation>ID%1, una dirección del pager</translation>
    </message>
    <message>
        <source>ID%1 is received</source>
        <translation>ID%1 se recibe</translation>
    </message>
    <message>
        <source>messages to ID%1 are public, not private</source>
        <translation>los mensajes a ID%1 son públicos, no privados</translation>
    </message>
    <message>
        <source>the logo text</source>
        <translation>el texto del logo</translation>
    </message>
    <message>
        <source>display language</source>
        <translation>idioma de la pantalla</translation>
    </message>
    <message>
        <source>the pager&apos;s own password</source>
        <translation>la contraseña propia del pager</translation>
    </message>
    <message>
        <source>unread alarm time, minutes</source>
        <translation>tiempo de alarma de no leídos, minutos</translation>
    </message>
    <message>
        <source>sequential time, minutes</source>
        <translation>tiempo secuencial, minutos</translation>
    </message>
    <message>
        <source>LCD level</source>
        <translation>nivel LCD</translation>
    </message>
    <message>
        <source>bit rate, bit/s</source>
        <translation>velocidad, bit/s</translation>
    </message>
    <message>
        <source>Fun %1 messages, bits per character</source>
        <translation>mensajes Fun %1, bits por carácter</translation>
    </message>
    <message>
        <source>RF signal inverse</source>
        <translation>señal RF invertida</translation>
    </message>
    <message>
        <source>unread alarm on</source>
        <translation>alarma de no leídos activada</translation>
    </message>
    <message>
        <source>date shown DD/MM, not MM/DD</source>
        <translation>fecha en DD/MM, no MM/DD</translation>
    </message>
    <message>
        <source>14-bit messages: high and low byte swapped</source>
        <translation>mensajes de 14 bits: byte alto y bajo intercambiados</translation>
    </message>
    <message>
        <source>messages on two lines</source>
        <translation>mensajes en dos líneas</translation>
    </message>
    <message>
        <source>numeric characters for Chinese (0..9ABCDE)</source>
        <translation>caracteres numéricos para chino (0..9ABCDE)</translation>
    </message>
    <message>
        <source>private messages numeric (4-bit) only</source>
        <translation>mensajes privados solo numéricos (4 bits)</translation>
    </message>
    <message>
        <source>IDs can be programmed on the pager&apos;s keys</source>
        <translation>los ID se pueden programar con las teclas del pager</translation>
    </message>
    <message>
        <source>alert in test mode</source>
        <translation>alerta en modo de prueba</translation>
    </message>
    <message>
        <source>LCD off while idle</source>
        <translation>LCD apagada en reposo</translation>
    </message>
    <message>
        <source>%1 is not one to four digits</source>
        <translation>%1 no tiene de uno a cuatro dígitos</translation>
    </message>
    <message>
        <source>FTDI USB Adapter</source>
        <translation>Adaptador USB FTDI</translation>
    </message>
    <message>
        <source>Use The Only FTDI USB Adapter Attached</source>
        <translation>Usar el único adaptador USB FTDI conectado</translation>
    </message>
    <message>
        <source>Use The FTDI Adapter %1</source>
        <translation>Usar el adaptador FTDI %1</translation>
    </message>
    <message>
        <source>FTDI adapter %1</source>
        <translation>adaptador FTDI %1</translation>
    </message>
    <message>
        <source>raw port I/O at %1: not on this machine (x86 PCs only)</source>
        <translation>E/S directa de puerto en %1: no en esta máquina (solo PC x86)</translation>
    </message>
    <message>
        <source>GPIO chip %1: not on this machine</source>
        <translation>chip GPIO %1: no está en esta máquina</translation>
    </message>
    <message>
        <source>GPIO chip %1</source>
        <translation>chip GPIO %1</translation>
    </message>
    <message>
        <source>GPIO %1</source>
        <translation>GPIO %1</translation>
    </message>
    <message>
        <source>Use GPIO Chip %1, Raspberry Pi Wiring</source>
        <translation>Usar el chip GPIO %1, cableado de Raspberry Pi</translation>
    </message>
    <message>
        <source>Pager Does Not Hold The Image</source>
        <translation>El pager no contiene la imagen</translation>
    </message>
    <message>
        <source>Read Back Failed</source>
        <translation>Falló la relectura</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::BackupsDlg</name>
    <message>
        <source>legacy</source>
        <translation>antiguo</translation>
    </message>
    <message>
        <source>current</source>
        <translation>actual</translation>
    </message>
    <message>
        <source>Backups</source>
        <translation>Copias de seguridad</translation>
    </message>
    <message>
        <source>Pager records kept after each read, in %1</source>
        <translation>Registros de pager guardados tras cada lectura, en %1</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>ID1</source>
        <translation>ID1</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>&amp;Cargar</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::MainForm</name>
    <message>
        <source>The image holds %1 here, which this field cannot show. It is kept as it is until you change the field.</source>
        <translation>La imagen contiene aquí %1, que este campo no puede mostrar. Se conserva tal cual hasta que cambie el campo.</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sin título</translation>
    </message>
    <message>
        <source>%1 already exists.
Replace it?</source>
        <translation>%1 ya existe.
¿Reemplazarlo?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>¿Guardar los cambios en %1?</translation>
    </message>
    <message>
        <source>The pager&apos;s record was not taken: the fields keep your edits</source>
        <translation>No se tomó el registro del pager: los campos conservan sus cambios</translation>
    </message>
    <message>
        <source>pager record (ID1 %1)</source>
        <translation>registro del pager (ID1 %1)</translation>
    </message>
    <message>
        <source>%1; using the default password</source>
        <translation>%1; se usa la contraseña predeterminada</translation>
    </message>
    <message>
        <source>Logo/ID</source>
        <translation>Logo/ID</translation>
    </message>
    <message>
        <source>Page Options</source>
        <translation>Opciones pager</translation>
    </message>
    <message>
        <source>ID-Fun Type</source>
        <translation>Tipo ID-Fun</translation>
    </message>
    <message>
        <source>RF Options</source>
        <translation>Opciones RF</translation>
    </message>
    <message>
        <source>Logo Display For Page</source>
        <translation>Logo en la pantalla del pager</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>Edit LOGO </source>
        <translation>Editar el LOGO</translation>
    </message>
    <message>
        <source>Page ID</source>
        <translation>ID del pager</translation>
    </message>
    <message>
        <source>ID%1:</source>
        <translation>ID%1:</translation>
    </message>
    <message>
        <source>Enable/Disable ID%1</source>
        <translation>Activar/desactivar ID%1</translation>
    </message>
    <message>
        <source>Edit ID%1 (0000000-2097151)</source>
        <translation>Editar ID%1 (0000000-2097151)</translation>
    </message>
    <message>
        <source>ID%1</source>
        <translation>ID%1</translation>
    </message>
    <message>
        <source>Public</source>
        <translation>Público</translation>
    </message>
    <message>
        <source>Select ID%1 Message To Private Or Public</source>
        <translation>Mensajes a ID%1 privados o públicos</translation>
    </message>
    <message>
        <source>ID%1 Public</source>
        <translation>ID%1 público</translation>
    </message>
    <message>
        <source>Select Pager Language</source>
        <translation>Elegir el idioma del pager</translation>
    </message>
    <message>
        <source>Set Password For Pager(0000-9999)</source>
        <translation>Contraseña del pager (0000-9999)</translation>
    </message>
    <message>
        <source>Set UnRead Alarm Time(0 - 9 minute)</source>
        <translation>Tiempo de alarma de no leídos (0 - 9 minutos)</translation>
    </message>
    <message>
        <source>Set Sequential Time (0..9 minutte)</source>
        <translation>Tiempo secuencial (0..9 minutos)</translation>
    </message>
    <message>
        <source>Set LCD Level ( 0 - 31)</source>
        <translation>Nivel LCD ( 0 - 31)</translation>
    </message>
    <message>
        <source>Language Select</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Contraseña:</translation>
    </message>
    <message>
        <source>UnRead Alarm:</source>
        <translation>Alarma no leídos:</translation>
    </message>
    <message>
        <source>Sequential Time:</source>
        <translation>Tiempo secuencial:</translation>
    </message>
    <message>
        <source>LCD Level:</source>
        <translation>Nivel LCD:</translation>
    </message>
    <message>
        <source>Enable Manual Programming</source>
        <translation>Programación manual</translation>
    </message>
    <message>
        <source>Enable Manual Program ID</source>
        <translation>Permitir programar los ID a mano</translation>
    </message>
    <message>
        <source>Test Mode</source>
        <translation>Modo de prueba</translation>
    </message>
    <message>
        <source>Set Pager Alert Mode To Test Mode</source>
        <translation>Poner la alerta del pager en modo de prueba</translation>
    </message>
    <message>
        <source>Display Message For 2-Line</source>
        <translation>Mensaje en 2 líneas</translation>
    </message>
    <message>
        <source>Select Message Display For 1-Line Or 2-Line</source>
        <translation>Mostrar los mensajes en 1 o 2 líneas</translation>
    </message>
    <message>
        <source>14 Bit Message Hi/Lo Switch</source>
        <translation>14 bits: cambiar Hi/Lo</translation>
    </message>
    <message>
        <source>Set Receive 14 Bit Message Change Hi/Lo Byte</source>
        <translation>Intercambiar byte alto/bajo de los mensajes de 14 bits</translation>
    </message>
    <message>
        <source>Numberic  Char For Chinese </source>
        <translation>Números para chino</translation>
    </message>
    <message>
        <source>Select Numberic Char For Chinese (0..9ABCDE)</source>
        <translation>Caracteres numéricos para chino (0..9ABCDE)</translation>
    </message>
    <message>
        <source>Private Message To Numb(4 Bit)</source>
        <translation>Privado solo números (4 bits)</translation>
    </message>
    <message>
        <source>Private Message To Number(4 Bit) Only</source>
        <translation>Mensajes privados solo como números (4 bits)</translation>
    </message>
    <message>
        <source>Enable UnRead Alarm</source>
        <translation>Alarma de no leídos</translation>
    </message>
    <message>
        <source>Enable UnRead Alarm </source>
        <translation>Activar la alarma de mensajes no leídos</translation>
    </message>
    <message>
        <source>Date Display To DD/MM</source>
        <translation>Fecha en DD/MM</translation>
    </message>
    <message>
        <source>Set DATE Display Type (MM/DD or DD/MM)</source>
        <translation>Formato de la fecha (MM/DD o DD/MM)</translation>
    </message>
    <message>
        <source>LCD Off On Page Idle</source>
        <translation>LCD apagada en reposo</translation>
    </message>
    <message>
        <source>LCD Off On Pager Idle</source>
        <translation>LCD apagada con el pager en reposo</translation>
    </message>
    <message>
        <source>Set Fun-A Receive 4 Bit Message</source>
        <translation>Fun-A: recibir mensajes de 4 bits</translation>
    </message>
    <message>
        <source>Set Fun-A Receive 7Bit Message</source>
        <translation>Fun-A: recibir mensajes de 7 bits</translation>
    </message>
    <message>
        <source>Set Fun-A Receive 14Bit Message</source>
        <translation>Fun-A: recibir mensajes de 14 bits</translation>
    </message>
    <message>
        <source>Set Fun-B Receive 4Bit Message</source>
        <translation>Fun-B: recibir mensajes de 4 bits</translation>
    </message>
    <message>
        <source>Set Fun-B Receive 7Bit Message</source>
        <translation>Fun-B: recibir mensajes de 7 bits</translation>
    </message>
    <message>
        <source>Set Fun-B Receive 14Bit Message</source>
        <translation>Fun-B: recibir mensajes de 14 bits</translation>
    </message>
    <message>
        <source>Set Fun-C Receive 4Bit Message</source>
        <translation>Fun-C: recibir mensajes de 4 bits</translation>
    </message>
    <message>
        <source>Set Fun-C Receive 7Bit Message</source>
        <translation>Fun-C: recibir mensajes de 7 bits</translation>
    </message>
    <message>
        <source>Set Fun-C Receive 14Bit Message</source>
        <translation>Fun-C: recibir mensajes de 14 bits</translation>
    </message>
    <message>
        <source>Set Fun-D Receive 4Bit Message</source>
        <translation>Fun-D: recibir mensajes de 4 bits</translation>
    </message>
    <message>
        <source>Set Fun-D Receive 7Bit Message</source>
        <translation>Fun-D: recibir mensajes de 7 bits</translation>
    </message>
    <message>
        <source>Set Fun-D Receive 14Bit Message</source>
        <translation>Fun-D: recibir mensajes de 14 bits</translation>
    </message>
    <message>
        <source>Fun %1 Receive Type</source>
        <translation>Recepción Fun %1</translation>
    </message>
    <message>
        <source>%1 Bit Message</source>
        <translation>Mensaje de %1 bits</translation>
    </message>
    <message>
        <source>Fun %1: %2 Bit Message</source>
        <translation>Fun %1: mensaje de %2 bits</translation>
    </message>
    <message>
        <source>BPS Select</source>
        <translation>Selección BPS</translation>
    </message>
    <message>
        <source>Set BPS To %1 band</source>
        <translation>Poner BPS a %1 baudios</translation>
    </message>
    <message>
        <source>Signal Inverse</source>
        <translation>Señal invertida</translation>
    </message>
    <message>
        <source>Set RF Signal Inverse</source>
        <translation>Invertir la señal RF</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nuevo</translation>
    </message>
    <message>
        <source>Create A Define Data For Page</source>
        <translation>Crear los datos predeterminados del pager</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>A&amp;brir...</translation>
    </message>
    <message>
        <source>Open an existing file</source>
        <translation>Abrir un archivo existente</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <source>Save current file</source>
        <translation>Guardar el archivo actual</translation>
    </message>
    <message>
        <source>&amp;Password</source>
        <translation>&amp;Contraseña</translation>
    </message>
    <message>
        <source>Set Password For Program Page</source>
        <translation>Contraseña de programación del pager</translation>
    </message>
    <message>
        <source>Au&amp;to..</source>
        <translation>Au&amp;to..</translation>
    </message>
    <message>
        <source>Input A Number For Auto ADD ID1</source>
        <translation>Número que se suma a ID1 tras cada escritura</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Exit this application</source>
        <translation>Salir de la aplicación</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Editar</translation>
    </message>
    <message>
        <source>&amp;Logo/ID</source>
        <translation>&amp;Logo/ID</translation>
    </message>
    <message>
        <source>Edit Page Logo And ID </source>
        <translation>Editar el logo y los ID del pager</translation>
    </message>
    <message>
        <source>P&amp;age Options</source>
        <translation>Opciones p&amp;ager</translation>
    </message>
    <message>
        <source>Edit Page Options</source>
        <translation>Editar las opciones del pager</translation>
    </message>
    <message>
        <source>&amp;Fun Option</source>
        <translation>Opción &amp;Fun</translation>
    </message>
    <message>
        <source>&amp;RF Options</source>
        <translation>Opciones &amp;RF</translation>
    </message>
    <message>
        <source>Edit RF Options</source>
        <translation>Editar las opciones RF</translation>
    </message>
    <message>
        <source>&amp;Program</source>
        <translation>&amp;Programa</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Leer</translation>
    </message>
    <message>
        <source>Read Data For Page</source>
        <translation>Leer los datos del pager</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Escribir</translation>
    </message>
    <message>
        <source>Write Data To Page</source>
        <translation>Escribir los datos en el pager</translation>
    </message>
    <message>
        <source>ReWrite</source>
        <translation>Escritura en serie (ReWrite)</translation>
    </message>
    <message>
        <source>Repeat Write Data To Page - swap the pager during the 4 s pause after each one written, or it is written again with the next ID</source>
        <translation>Escritura repetida en pagers - cambie el pager durante la pausa de 4 s tras cada escritura, o se escribe otra vez con el ID siguiente</translation>
    </message>
    <message>
        <source>Production &amp;Log...</source>
        <translation>&amp;Registro de producción...</translation>
    </message>
    <message>
        <source>Choose the CSV file that records every ReWrite pass and keeps IDs from repeating</source>
        <translation>Elegir el archivo CSV que anota cada pasada de ReWrite y evita que se repitan ID</translation>
    </message>
    <message>
        <source>&amp;I/O Port</source>
        <translation>P&amp;uerto E/S</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>Acerca &amp;de...</translation>
    </message>
    <message>
        <source>Show program information</source>
        <translation>Mostrar información del programa</translation>
    </message>
    <message>
        <source>ZELPAQ %1

Reads, edits and writes the configuration of POCSAG alphanumeric pagers through a cable on the parallel port, and keeps it in .psg files.

Licence: GPL-3.0-or-later

Language: %2</source>
        <translation>ZELPAQ %1

Lee, edita y escribe la configuración de pagers alfanuméricos POCSAG mediante un cable en el puerto paralelo, y la guarda en archivos .psg.

Licencia: GPL-3.0-or-later

Idioma: %2</translation>
    </message>
    <message>
        <source>About ZELPAQ</source>
        <translation>Acerca de ZELPAQ</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Pocsag File(*.psg)</source>
        <translation>Archivo POCSAG (*.psg)</translation>
    </message>
    <message>
        <source>Open File %1 Error! (%2)</source>
        <translation>¡Error al abrir el archivo %1! (%2)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Abrir archivo</translation>
    </message>
    <message>
        <source>Warning: %1 is %2 bytes long, not %3</source>
        <translation>Aviso: %1 tiene %2 bytes, no %3</translation>
    </message>
    <message>
        <source>Its first %1 bytes were loaded; the bytes past %1 are ignored.</source>
        <translation>Se cargaron sus primeros %1 bytes; los bytes tras el %1 se ignoran.</translation>
    </message>
    <message>
        <source>Its %1 bytes were loaded over the first %1 of the image; the rest of the image is kept as it was.</source>
        <translation>Sus %1 bytes se cargaron sobre los primeros %1 de la imagen; el resto de la imagen se conserva.</translation>
    </message>
    <message>
        <source>%1 is %2 bytes long, not %3.
%4</source>
        <translation>%1 tiene %2 bytes, no %3.
%4</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Guardar archivo</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Enter 4 Digit For Password(0000-9999)</source>
        <translation>Introduzca 4 dígitos de contraseña (0000-9999)</translation>
    </message>
    <message>
        <source>Auto ID</source>
        <translation>Auto ID</translation>
    </message>
    <message>
        <source>Enter 4 Digit For Auto ID(0000-9999)</source>
        <translation>Introduzca 4 dígitos de auto ID (0000-9999)</translation>
    </message>
    <message>
        <source>%1 is running. Stop it (the pager is switched off) and close?</source>
        <translation>%1 está en curso. ¿Detenerlo (se apaga el pager) y cerrar?</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Port in use: %1</source>
        <translation>Puerto en uso: %1</translation>
    </message>
    <message>
        <source>%1: the run does not start.</source>
        <translation>%1: la serie no empieza.</translation>
    </message>
    <message>
        <source>Production Log</source>
        <translation>Registro de producción</translation>
    </message>
    <message>
        <source>Production log (*.csv)</source>
        <translation>Registro de producción (*.csv)</translation>
    </message>
    <message>
        <source>Production log %1: %2 IDs written, the last %3</source>
        <translation>Registro de producción %1: %2 ID escritos, el último %3</translation>
    </message>
    <message>
        <source>Production log %1: %2 IDs written</source>
        <translation>Registro de producción %1: %2 ID escritos</translation>
    </message>
    <message>
        <source>The run stopped: %1.</source>
        <translation>La serie se detuvo: %1.</translation>
    </message>
    <message>
        <source>Enter another ID1 to go on.</source>
        <translation>Introduzca otro ID1 para continuar.</translation>
    </message>
    <message>
        <source>Write ID1 %1 (%2), as an auto-ID step of 0 does?</source>
        <translation>¿Escribir ID1 %1 (%2), como hace un paso de ID automático de 0?</translation>
    </message>
    <message>
        <source>Go on at ID1 %1 (%2), as an auto-ID step of 0 does?</source>
        <translation>¿Continuar en ID1 %1 (%2), como hace un paso de ID automático de 0?</translation>
    </message>
    <message>
        <source>Write ID1 %1, after ID1 %2 (%3)?</source>
        <translation>¿Escribir ID1 %1, después de ID1 %2 (%3)?</translation>
    </message>
    <message>
        <source>Go on at ID1 %1, after ID1 %2 (%3)?</source>
        <translation>¿Continuar en ID1 %1, después de ID1 %2 (%3)?</translation>
    </message>
    <message>
        <source>%1: the Write does not start.</source>
        <translation>%1: la escritura no empieza.</translation>
    </message>
    <message>
        <source>stopped with Esc</source>
        <translation>detenida con Esc</translation>
    </message>
    <message>
        <source>Production</source>
        <translation>Producción</translation>
    </message>
    <message>
        <source>Read &amp;Back After Write</source>
        <translation>Re&amp;leer tras escribir</translation>
    </message>
    <message>
        <source>Write and ReWrite read each pager back after its write, and count it written only when it holds the image (about 5.6 s more a pager)</source>
        <translation>Escribir y Escritura en serie releen cada pager tras escribirlo y solo lo cuentan como escrito si contiene la imagen (unos 5,6 s más por pager)</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nuevo</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Deshacer</translation>
    </message>
    <message>
        <source>Take back the last change of the fields (in a text field, what was typed there first)</source>
        <translation>Deshace el último cambio de los campos (en un campo de texto, primero lo escrito en él)</translation>
    </message>
    <message>
        <source>Make again the change Undo took back</source>
        <translation>Vuelve a hacer el cambio que Deshacer deshizo</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>Campos</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Deshacer %1</translation>
    </message>
    <message>
        <source>Re&amp;do</source>
        <translation>Re&amp;hacer</translation>
    </message>
    <message>
        <source>Re&amp;do %1</source>
        <translation>Re&amp;hacer %1</translation>
    </message>
    <message>
        <source>Warning: the settings cannot be saved in %1</source>
        <translation>Aviso: la configuración no se puede guardar en %1</translation>
    </message>
    <message>
        <source>The backups in %1 cannot be listed: %2</source>
        <translation>No se pueden listar las copias de seguridad de %1: %2</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Copia de seguridad</translation>
    </message>
    <message>
        <source>backup of ID1 %1</source>
        <translation>copia de seguridad de ID1 %1</translation>
    </message>
    <message>
        <source>&amp;Backups...</source>
        <translation>Co&amp;pias de seguridad...</translation>
    </message>
    <message>
        <source>Load a pager record kept when a pager was read</source>
        <translation>Carga un registro guardado al leer un pager</translation>
    </message>
    <message>
        <source>Back Up Before Write</source>
        <translation>Copia de seguridad antes de escribir</translation>
    </message>
    <message>
        <source>Write reads the pager first and keeps its record (File &gt; Backups...); when that read fails, nothing is written</source>
        <translation>Escribir lee primero el pager y guarda su registro (Archivo &gt; Copias de seguridad...); si esa lectura falla, no se escribe nada</translation>
    </message>
    <message>
        <source>&amp;Keep Every Record Read</source>
        <translation>&amp;Guardar cada registro leído</translation>
    </message>
    <message>
        <source>Each record Read reads is kept in the backup folder (File &gt; Backups...)</source>
        <translation>Cada registro que lee Leer se guarda en la carpeta de copias de seguridad (Archivo &gt; Copias de seguridad...)</translation>
    </message>
    <message>
        <source>Warning: the record read was not kept: %1</source>
        <translation>Aviso: el registro leído no se ha guardado: %1</translation>
    </message>
    <message>
        <source>Nothing was written: %1</source>
        <translation>No se ha escrito nada: %1</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Verificar</translation>
    </message>
    <message>
        <source>Compare the pager with the fields, field by field; neither is changed</source>
        <translation>Comparar el pager con los campos, campo por campo; ninguno de los dos cambia</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::ProgrammerWorker</name>
    <message>
        <source>No port is selected.</source>
        <translation>No hay ningún puerto seleccionado.</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::RunView</name>
    <message>
        <source>Next ID1: %1</source>
        <translation>Siguiente ID1: %1</translation>
    </message>
    <message>
        <source>No production log (Program &gt; Production Log...)</source>
        <translation>Sin registro de producción (Programa &gt; Registro de producción...)</translation>
    </message>
    <message>
        <source>Log: %1</source>
        <translation>Registro: %1</translation>
    </message>
    <message>
        <source>Waiting for a pager on the cable</source>
        <translation>Esperando un pager en el cable</translation>
    </message>
    <message>
        <source>Writing ID1 %1: leave the pager on</source>
        <translation>Escribiendo ID1 %1: deje el pager conectado</translation>
    </message>
    <message>
        <source>Writing: leave the pager on</source>
        <translation>Escribiendo: deje el pager conectado</translation>
    </message>
    <message>
        <source>Next ID1: none</source>
        <translation>Siguiente ID1: ninguno</translation>
    </message>
    <message>
        <source>Swap the pager now: %1 s</source>
        <translation>Cambie el pager ahora: %1 s</translation>
    </message>
    <message>
        <source>No pager on the cable: trying again</source>
        <translation>Ningún pager en el cable: se reintenta</translation>
    </message>
    <message>
        <source>Pass failed: trying again</source>
        <translation>Pasada fallida: se reintenta</translation>
    </message>
    <message>
        <source>Run ended</source>
        <translation>Serie terminada</translation>
    </message>
    <message>
        <source>Stopping after this pager (Esc)</source>
        <translation>Se detiene tras este pager (Esc)</translation>
    </message>
    <message>
        <source>Last pass failed: %1</source>
        <translation>Última pasada fallida: %1</translation>
    </message>
    <message>
        <source>Written: %1    Failed passes: %2    %3 pagers/h</source>
        <translation>Escritos: %1    Pasadas fallidas: %2    %3 pagers/h</translation>
    </message>
    <message>
        <source>No run yet</source>
        <translation>Aún no hay serie</translation>
    </message>
    <message>
        <source>F4 (Program &gt; ReWrite) starts one</source>
        <translation>F4 (Programa &gt; ReWrite) inicia una</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::TEditDlg</name>
    <message>
        <source>Password Dialog</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Enter password:</source>
        <translation>Introduzca la contraseña:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::VerifyDialog</name>
    <message>
        <source>yes</source>
        <translation>sí</translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>desconocido</translation>
    </message>
    <message>
        <source>%1 (code %2)</source>
        <translation>%1 (código %2)</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Verificar</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Campo</translation>
    </message>
    <message>
        <source>Pager</source>
        <translation>Pager</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Ventana</translation>
    </message>
    <message>
        <source>byte %1</source>
        <translation>byte %1</translation>
    </message>
    <message>
        <source>The pager keeps the legacy layout, which has no place for bytes 42-45: they were not compared.</source>
        <translation>El pager usa la disposición antigua, que no tiene sitio para los bytes 42-45: no se compararon.</translation>
    </message>
    <message>
        <source>The pager holds what the fields show.</source>
        <translation>El pager contiene lo que muestran los campos.</translation>
    </message>
    <message>
        <source>The pager does not hold what the fields show.</source>
        <translation>El pager no contiene lo que muestran los campos.</translation>
    </message>
</context>
</TS>
