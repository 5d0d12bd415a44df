<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CoreTexts</name>
    <message>
        <source>Read Ddata For Pager,Wait.........</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write Data To Pager,Wait.........</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pager Power ON Fail !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Command To Pager Error !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read Data For Pager Error !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write Data To Pager Error !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data Checksum Error !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reaad Data For Pager Completion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write Data To Pager Completion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Phrase Data For Pager,Wait.....</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Phrase Data To Pager,Wait.....</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Phrase Data OK....</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Phrase Data OK....</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat Write Data To Pager,[ESC] Key Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verify Data For Pager,Wait.........</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID Error! ( 0 &lt;= ID &lt;= 2097151 )</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LCD Level Error! ( 0 &lt;= Level &lt;= 31 )</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>English</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Russian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>French</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Russian(NEC)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Print Port To %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Virtual Pager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use The Virtual Pager (No Cable Needed)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: no such port on this machine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>raw port I/O at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the virtual pager, no hardware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID%1, a pager address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID%1 is received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>messages to ID%1 are public, not private</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the logo text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>display language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the pager&apos;s own password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unread alarm time, minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sequential time, minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LCD level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bit rate, bit/s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fun %1 messages, bits per character</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RF signal inverse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unread alarm on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>date shown DD/MM, not MM/DD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>14-bit messages: high and low byte swapped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>messages on two lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>numeric characters for Chinese (0..9ABCDE)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>private messages numeric (4-bit) only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IDs can be programmed on the pager&apos;s keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>alert in test mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LCD off while idle</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::MainForm</name>
    <message>
        <source>The image holds %1 here, which this field cannot show. It is kept as it is until you change the field.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already exists.
Replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The pager&apos;s record was not taken: the fields keep your edits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pager record (ID1 %1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
