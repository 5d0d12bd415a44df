<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CoreTexts</name>
    <message>
        <source>Read Ddata For Pager,Wait.........</source>
        <translation>读取寻呼机数据，请稍候.........</translation>
    </message>
    <message>
        <source>Write Data To Pager,Wait.........</source>
        <translation>写入寻呼机数据，请稍候.........</translation>
    </message>
    <message>
        <source>Pager Power ON Fail !</source>
        <translation>寻呼机上电 (Power ON) 失败！</translation>
    </message>
    <message>
        <source>Send Command To Pager Error !</source>
        <translation>向寻呼机发送命令出错！</translation>
    </message>
    <message>
        <source>Read Data For Pager Error !</source>
        <translation>读取寻呼机数据出错！</translation>
    </message>
    <message>
        <source>Write Data To Pager Error !</source>
        <translation>写入寻呼机数据出错！</translation>
    </message>
    <message>
        <source>Data Checksum Error !</source>
        <translation>数据校验和 (Checksum) 错误！</translation>
    </message>
    <message>
        <source>Reaad Data For Pager Completion</source>
        <translation>读取寻呼机数据完成</translation>
    </message>
    <message>
        <source>Write Data To Pager Completion</source>
        <translation>写入寻呼机数据完成</translation>
    </message>
    <message>
        <source>Password Error</source>
        <translation>密码错误</translation>
    </message>
    <message>
        <source>Load Phrase Data For Pager,Wait.....</source>
        <translation>从寻呼机载入常用语数据，请稍候.....</translation>
    </message>
    <message>
        <source>Save Phrase Data To Pager,Wait.....</source>
        <translation>向寻呼机保存常用语数据，请稍候.....</translation>
    </message>
    <message>
        <source>Load Phrase Data OK....</source>
        <translation>常用语数据载入完成....</translation>
    </message>
    <message>
        <source>Save Phrase Data OK....</source>
        <translation>常用语数据保存完成....</translation>
    </message>
    <message>
        <source>Repeat Write Data To Pager,[ESC] Key Exit</source>
        <translation>重复写入寻呼机数据，按 [ESC] 键退出</translation>
    </message>
    <message>
        <source>Verify Data For Pager,Wait.........</source>
        <translation>校验寻呼机数据，请稍候.........</translation>
    </message>
    <message>
        <source>ID Error! ( 0 &lt;= ID &lt;= 2097151 )</source>
        <translation>ID 错误！( 0 &lt;= ID &lt;= 2097151 )</translation>
    </message>
    <message>
        <source>LCD Level Error! ( 0 &lt;= Level &lt;= 31 )</source>
        <translation>LCD 等级错误！( 0 &lt;= 等级 &lt;= 31 )</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; 不是有效的整数值</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英文</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>俄文</translation>
    </message>
    <message>
        <source>Spain</source>
        <translation>西班牙文</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>葡萄牙文</translation>
    </message>
    <message>
        <source>French</source>
        <translation>法文</translation>
    </message>
    <message>
        <source>Russian(NEC)</source>
        <translation>俄文 (NEC)</translation>
    </message>
    <message>
        <source>Set Print Port To %1</source>
        <translation>将打印端口设为 %1</translation>
    </message>
    <message>
        <source>Virtual Pager</source>
        <translation>虚拟寻呼机</translation>
    </message>
    <message>
        <source>Use The Virtual Pager (No Cable Needed)</source>
        <translation>使用虚拟寻呼机（无需连接线）</translation>
    </message>
    <message>
        <source>%1: no such port on this machine</source>
        <translation>%1：本机没有此端口</translation>
    </message>
    <message>
        <source>raw port I/O at %1</source>
        <translation>直接访问 %1 处的端口 I/O</translation>
    </message>
    <message>
        <source>the virtual pager, no hardware</source>
        <translation>虚拟寻呼机，无需硬件</translation>
    </message>
    <message>
        <source>ID%1, a pager address</source>
        <translation>ID%1，寻呼机地址</translation>
    </message>
    <message>
        <source>ID%1 is received</source>
        <translation>接收 ID%1</translation>
    </message>
    <message>
        <source>messages to ID%1 are public, not private</source>
        <translation>发往 ID%1 的消息为公共消息，而非私人消息</translation>
    </message>
    <message>
        <source>the logo text</source>
        <translation>Logo 文字</translation>
    </message>
    <message>
        <source>display language</source>
        <translation>显示语言</translation>
    </message>
    <message>
        <source>the pager&apos;s own password</source>
        <translation>寻呼机自身的密码</translation>
    </message>
    <message>
        <source>unread alarm time, minutes</source>
        <translation>未读提醒时间（分钟）</translation>
    </message>
    <message>
        <source>sequential time, minutes</source>
        <translation>顺序时间（分钟）</translation>
    </message>
    <message>
        <source>LCD level</source>
        <translation>LCD 等级</translation>
    </message>
    <message>
        <source>bit rate, bit/s</source>
        <translation>波特率 (bit/s)</translation>
    </message>
    <message>
        <source>Fun %1 messages, bits per character</source>
        <translation>Fun %1 消息每字符位数</translation>
    </message>
    <message>
        <source>RF signal inverse</source>
        <translation>RF 信号反相</translation>
    </message>
    <message>
        <source>unread alarm on</source>
        <translation>开启未读提醒</translation>
    </message>
    <message>
        <source>date shown DD/MM, not MM/DD</source>
        <translation>日期显示为 DD/MM，而非 MM/DD</translation>
    </message>
    <message>
        <source>14-bit messages: high and low byte swapped</source>
        <translation>14 位消息：高低字节互换</translation>
    </message>
    <message>
        <source>messages on two lines</source>
        <translation>消息两行显示</translation>
    </message>
    <message>
        <source>numeric characters for Chinese (0..9ABCDE)</source>
        <translation>中文数字字符 (0..9ABCDE)</translation>
    </message>
    <message>
        <source>private messages numeric (4-bit) only</source>
        <translation>私人消息仅限数字（4 位）</translation>
    </message>
    <message>
        <source>IDs can be programmed on the pager&apos;s keys</source>
        <translation>可用寻呼机按键编程 ID</translation>
    </message>
    <message>
        <source>alert in test mode</source>
        <translation>测试模式提醒</translation>
    </message>
    <message>
        <source>LCD off while idle</source>
        <translation>待机时关闭 LCD</translation>
    </message>
    <message>
        <source>%1 is not one to four digits</source>
        <translation>%1 不是一到四位数字</translation>
    </message>
    <message>
        <source>FTDI USB Adapter</source>
        <translation>FTDI USB 适配器</translation>
    </message>
    <message>
        <source>Use The Only FTDI USB Adapter Attached</source>
        <translation>使用唯一连接的 FTDI USB 适配器</translation>
    </message>
    <message>
        <source>Use The FTDI Adapter %1</source>
        <translation>使用 FTDI 适配器 %1</translation>
    </message>
    <message>
        <source>FTDI adapter %1</source>
        <translation>FTDI 适配器 %1</translation>
    </message>
    <message>
        <source>raw port I/O at %1: not on this machine (x86 PCs only)</source>
        <translation>%1 处的端口直接读写：本机没有（仅限 x86 PC）</translation>
    </message>
    <message>
        <source>GPIO chip %1: not on this machine</source>
        <translation>GPIO 芯片 %1：本机没有</translation>
    </message>
    <message>
        <source>GPIO chip %1</source>
        <translation>GPIO 芯片 %1</translation>
    </message>
    <message>
        <source>GPIO %1</source>
        <translation>GPIO %1</translation>
    </message>
    <message>
        <source>Use GPIO Chip %1, Raspberry Pi Wiring</source>
        <translation>使用 GPIO 芯片 %1（树莓派接线）</translation>
    </message>
    <message>
        <source>Pager Does Not Hold The Image</source>
        <translation>寻呼机中没有该映像</translation>
    </message>
    <message>
        <source>Read Back Failed</source>
        <translation>回读失败</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::BackupsDlg</name>
    <message>
        <source>legacy</source>
        <translation>旧版</translation>
    </message>
    <message>
        <source>current</source>
        <translation>当前</translation>
    </message>
    <message>
        <source>Backups</source>
        <translation>备份</translation>
    </message>
    <message>
        <source>Pager records kept after each read, in %1</source>
        <translation>每次读取后保留的寻呼机记录，位于 %1</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>ID1</source>
        <translation>ID1</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>布局</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>载入(&amp;L)</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::MainForm</name>
    <message>
        <source>The image holds %1 here, which this field cannot show. It is kept as it is until you change the field.</source>
        <translation>映像此处为 %1，此字段无法显示。在您修改此字段之前，该值保持不变。</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>未命名</translation>
    </message>
    <message>
        <source>%1 already exists.
Replace it?</source>
        <translation>%1 已存在。
是否替换？</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>是否保存对 %1 的修改？</translation>
    </message>
    <message>
        <source>The pager&apos;s record was not taken: the fields keep your edits</source>
        <translation>未采用寻呼机的记录：各字段保留您的修改</translation>
    </message>
    <message>
        <source>pager record (ID1 %1)</source>
        <translation>寻呼机记录 (ID1 %1)</translation>
    </message>
    <message>
        <source>%1; using the default password</source>
        <translation>%1；使用默认密码</translation>
    </message>
    <message>
        <source>Logo/ID</source>
        <translation>Logo/ID</translation>
    </message>
    <message>
        <source>Page Options</source>
        <translation>寻呼机选项</translation>
    </message>
    <message>
        <source>ID-Fun Type</source>
        <translation>ID-Fun 类型</translation>
    </message>
    <message>
        <source>RF Options</source>
        <translation>RF 选项</translation>
    </message>
    <message>
        <source>Logo Display For Page</source>
        <translation>寻呼机 Logo 显示</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>Edit LOGO </source>
        <translation>编辑 LOGO</translation>
    </message>
    <message>
        <source>Page ID</source>
        <translation>寻呼机 ID</translation>
    </message>
    <message>
        <source>ID%1:</source>
        <translation>ID%1:</translation>
    </message>
    <message>
        <source>Enable/Disable ID%1</source>
        <translation>启用/禁用 ID%1</translation>
    </message>
    <message>
        <source>Edit ID%1 (0000000-2097151)</source>
        <translation>编辑 ID%1 (0000000-2097151)</translation>
    </message>
    <message>
        <source>ID%1</source>
        <translation>ID%1</translation>
    </message>
    <message>
        <source>Public</source>
        <translation>公共</translation>
    </message>
    <message>
        <source>Select ID%1 Message To Private Or Public</source>
        <translation>选择 ID%1 消息为私人或公共</translation>
    </message>
    <message>
        <source>ID%1 Public</source>
        <translation>ID%1 公共</translation>
    </message>
    <message>
        <source>Select Pager Language</source>
        <translation>选择寻呼机语言</translation>
    </message>
    <message>
        <source>Set Password For Pager(0000-9999)</source>
        <translation>设置寻呼机密码 (0000-9999)</translation>
    </message>
    <message>
        <source>Set UnRead Alarm Time(0 - 9 minute)</source>
        <translation>设置未读提醒时间 (0 - 9 分钟)</translation>
    </message>
    <message>
        <source>Set Sequential Time (0..9 minutte)</source>
        <translation>设置顺序时间 (0..9 分钟)</translation>
    </message>
    <message>
        <source>Set LCD Level ( 0 - 31)</source>
        <translation>设置 LCD 等级 ( 0 - 31)</translation>
    </message>
    <message>
        <source>Language Select</source>
        <translation>语言选择</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>UnRead Alarm:</source>
        <translation>未读提醒：</translation>
    </message>
    <message>
        <source>Sequential Time:</source>
        <translation>顺序时间：</translation>
    </message>
    <message>
        <source>LCD Level:</source>
        <translation>LCD 等级：</translation>
    </message>
    <message>
        <source>Enable Manual Programming</source>
        <translation>允许手动编程</translation>
    </message>
    <message>
        <source>Enable Manual Program ID</source>
        <translation>允许手动编程 ID</translation>
    </message>
    <message>
        <source>Test Mode</source>
        <translation>测试模式</translation>
    </message>
    <message>
        <source>Set Pager Alert Mode To Test Mode</source>
        <translation>将寻呼机提醒方式设为测试模式</translation>
    </message>
    <message>
        <source>Display Message For 2-Line</source>
        <translation>消息两行显示</translation>
    </message>
    <message>
        <source>Select Message Display For 1-Line Or 2-Line</source>
        <translation>选择消息单行或两行显示</translation>
    </message>
    <message>
        <source>14 Bit Message Hi/Lo Switch</source>
        <translation>14 位消息高/低字节互换</translation>
    </message>
    <message>
        <source>Set Receive 14 Bit Message Change Hi/Lo Byte</source>
        <translation>接收 14 位消息时互换高/低字节</translation>
    </message>
    <message>
        <source>Numberic  Char For Chinese </source>
        <translation>中文数字字符</translation>
    </message>
    <message>
        <source>Select Numberic Char For Chinese (0..9ABCDE)</source>
        <translation>选择中文数字字符 (0..9ABCDE)</translation>
    </message>
    <message>
        <source>Private Message To Numb(4 Bit)</source>
        <translation>私人消息转数字 (4 位)</translation>
    </message>
    <message>
        <source>Private Message To Number(4 Bit) Only</source>
        <translation>私人消息仅限数字（4 位）</translation>
    </message>
    <message>
        <source>Enable UnRead Alarm</source>
        <translation>开启未读提醒</translation>
    </message>
    <message>
        <source>Enable UnRead Alarm </source>
        <translation>开启未读消息提醒</translation>
    </message>
    <message>
        <source>Date Display To DD/MM</source>
        <translation>日期显示为 DD/MM</translation>
    </message>
    <message>
        <source>Set DATE Display Type (MM/DD or DD/MM)</source>
        <translation>设置日期显示格式 (MM/DD 或 DD/MM)</translation>
    </message>
    <message>
        <source>LCD Off On Page Idle</source>
        <translation>待机时关闭 LCD</translation>
    </message>
    <message>
        <source>LCD Off On Pager Idle</source>
        <translation>寻呼机待机时关闭 LCD</translation>
    </message>
    <message>
        <source>Set Fun-A Receive 4 Bit Message</source>
        <translation>设置 Fun-A 接收 4 位消息</translation>
    </message>
    <message>
        <source>Set Fun-A Receive 7Bit Message</source>
        <translation>设置 Fun-A 接收 7 位消息</translation>
    </message>
    <message>
        <source>Set Fun-A Receive 14Bit Message</source>
        <translation>设置 Fun-A 接收 14 位消息</translation>
    </message>
    <message>
        <source>Set Fun-B Receive 4Bit Message</source>
        <translation>设置 Fun-B 接收 4 位消息</translation>
    </message>
    <message>
        <source>Set Fun-B Receive 7Bit Message</source>
        <translation>设置 Fun-B 接收 7 位消息</translation>
    </message>
    <message>
        <source>Set Fun-B Receive 14Bit Message</source>
        <translation>设置 Fun-B 接收 14 位消息</translation>
    </message>
    <message>
        <source>Set Fun-C Receive 4Bit Message</source>
        <translation>设置 Fun-C 接收 4 位消息</translation>
    </message>
    <message>
        <source>Set Fun-C Receive 7Bit Message</source>
        <translation>设置 Fun-C 接收 7 位消息</translation>
    </message>
    <message>
        <source>Set Fun-C Receive 14Bit Message</source>
        <translation>设置 Fun-C 接收 14 位消息</translation>
    </message>
    <message>
        <source>Set Fun-D Receive 4Bit Message</source>
        <translation>设置 Fun-D 接收 4 位消息</translation>
    </message>
    <message>
        <source>Set Fun-D Receive 7Bit Message</source>
        <translation>设置 Fun-D 接收 7 位消息</translation>
    </message>
    <message>
        <source>Set Fun-D Receive 14Bit Message</source>
        <translation>设置 Fun-D 接收 14 位消息</translation>
    </message>
    <message>
        <source>Fun %1 Receive Type</source>
        <translation>Fun %1 接收类型</translation>
    </message>
    <message>
        <source>%1 Bit Message</source>
        <translation>%1 位消息</translation>
    </message>
    <message>
        <source>Fun %1: %2 Bit Message</source>
        <translation>Fun %1：%2 位消息</translation>
    </message>
    <message>
        <source>BPS Select</source>
        <translation>BPS 选择</translation>
    </message>
    <message>
        <source>Set BPS To %1 band</source>
        <translation>设置 BPS 为 %1 波特</translation>
    </message>
    <message>
        <source>Signal Inverse</source>
        <translation>信号反相</translation>
    </message>
    <message>
        <source>Set RF Signal Inverse</source>
        <translation>设置 RF 信号反相</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>新建(&amp;N)</translation>
    </message>
    <message>
        <source>Create A Define Data For Page</source>
        <translation>创建寻呼机默认数据</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>打开(&amp;O)...</translation>
    </message>
    <message>
        <source>Open an existing file</source>
        <translation>打开已有文件</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Save current file</source>
        <translation>保存当前文件</translation>
    </message>
    <message>
        <source>&amp;Password</source>
        <translation>密码(&amp;P)</translation>
    </message>
    <message>
        <source>Set Password For Program Page</source>
        <translation>设置编程密码</translation>
    </message>
    <message>
        <source>Au&amp;to..</source>
        <translation>自动(&amp;T)..</translation>
    </message>
    <message>
        <source>Input A Number For Auto ADD ID1</source>
        <translation>输入每次写入后自动加到 ID1 的数值</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>Exit this application</source>
        <translation>退出本程序</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Logo/ID</source>
        <translation>Logo/ID(&amp;L)</translation>
    </message>
    <message>
        <source>Edit Page Logo And ID </source>
        <translation>编辑寻呼机 Logo 和 ID</translation>
    </message>
    <message>
        <source>P&amp;age Options</source>
        <translation>寻呼机选项(&amp;A)</translation>
    </message>
    <message>
        <source>Edit Page Options</source>
        <translation>编辑寻呼机选项</translation>
    </message>
    <message>
        <source>&amp;Fun Option</source>
        <translation>Fun 选项(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;RF Options</source>
        <translation>RF 选项(&amp;R)</translation>
    </message>
    <message>
        <source>Edit RF Options</source>
        <translation>编辑 RF 选项</translation>
    </message>
    <message>
        <source>&amp;Program</source>
        <translation>编程(&amp;P)</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Read Data For Page</source>
        <translation>读取寻呼机数据</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>Write Data To Page</source>
        <translation>写入寻呼机数据</translation>
    </message>
    <message>
        <source>ReWrite</source>
        <translation>批量写入 (ReWrite)</translation>
    </message>
    <message>
        <source>Repeat Write Data To Page - swap the pager during the 4 s pause after each one written, or it is written again with the next ID</source>
        <translation>重复写入寻呼机数据：每写完一台后，在 4 秒暂停期间更换寻呼机，否则它会以下一个 ID 再写一次</translation>
    </message>
    <message>
        <source>Production &amp;Log...</source>
        <translation>生产日志(&amp;L)...</translation>
    </message>
    <message>
        <source>Choose the CSV file that records every ReWrite pass and keeps IDs from repeating</source>
        <translation>选择记录每次 ReWrite 写入并防止 ID 重复的 CSV 文件</translation>
    </message>
    <message>
        <source>&amp;I/O Port</source>
        <translation>I/O 端口(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>关于(&amp;A)...</translation>
    </message>
    <message>
        <source>Show program information</source>
        <translation>显示程序信息</translation>
    </message>
    <message>
        <source>ZELPAQ %1

Reads, edits and writes the configuration of POCSAG alphanumeric pagers through a cable on the parallel port, and keeps it in .psg files.

Licence: GPL-3.0-or-later

Language: %2</source>
        <translation>ZELPAQ %1

通过并口上的连接线读取、编辑和写入 POCSAG 字母数字寻呼机的配置，并保存为 .psg 文件。

许可证：GPL-3.0-or-later

语言：%2</translation>
    </message>
    <message>
        <source>About ZELPAQ</source>
        <translation>关于 ZELPAQ</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>Pocsag File(*.psg)</source>
        <translation>POCSAG 文件 (*.psg)</translation>
    </message>
    <message>
        <source>Open File %1 Error! (%2)</source>
        <translation>打开文件 %1 出错！(%2)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Warning: %1 is %2 bytes long, not %3</source>
        <translation>警告：%1 长 %2 字节，而不是 %3</translation>
    </message>
    <message>
        <source>Its first %1 bytes were loaded; the bytes past %1 are ignored.</source>
        <translation>已载入其前 %1 字节；%1 之后的字节被忽略。</translation>
    </message>
    <message>
        <source>Its %1 bytes were loaded over the first %1 of the image; the rest of the image is kept as it was.</source>
        <translation>其 %1 字节已载入映像的前 %1 字节；映像其余部分保持不变。</translation>
    </message>
    <message>
        <source>%1 is %2 bytes long, not %3.
%4</source>
        <translation>%1 长 %2 字节，而不是 %3。
%4</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Enter 4 Digit For Password(0000-9999)</source>
        <translation>输入 4 位数字密码 (0000-9999)</translation>
    </message>
    <message>
        <source>Auto ID</source>
        <translation>自动 ID</translation>
    </message>
    <message>
        <source>Enter 4 Digit For Auto ID(0000-9999)</source>
        <translation>输入 4 位数字自动 ID (0000-9999)</translation>
    </message>
    <message>
        <source>%1 is running. Stop it (the pager is switched off) and close?</source>
        <translation>%1 正在运行。是否停止（寻呼机将断电）并关闭？</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Port in use: %1</source>
        <translation>当前端口：%1</translation>
    </message>
    <message>
        <source>%1: the run does not start.</source>
        <translation>%1：批量写入不会开始。</translation>
    </message>
    <message>
        <source>Production Log</source>
        <translation>生产日志</translation>
    </message>
    <message>
        <source>Production log (*.csv)</source>
        <translation>生产日志 (*.csv)</translation>
    </message>
    <message>
        <source>Production log %1: %2 IDs written, the last %3</source>
        <translation>生产日志 %1：已写入 %2 个 ID，最后一个为 %3</translation>
    </message>
    <message>
        <source>Production log %1: %2 IDs written</source>
        <translation>生产日志 %1：已写入 %2 个 ID</translation>
    </message>
    <message>
        <source>The run stopped: %1.</source>
        <translation>批量写入已停止：%1。</translation>
    </message>
    <message>
        <source>Enter another ID1 to go on.</source>
        <translation>请输入其他 ID1 以继续。</translation>
    </message>
    <message>
        <source>Write ID1 %1 (%2), as an auto-ID step of 0 does?</source>
        <translation>写入 ID1 %1（%2），如自动 ID 步长为 0 时那样？</translation>
    </message>
    <message>
        <source>Go on at ID1 %1 (%2), as an auto-ID step of 0 does?</source>
        <translation>从 ID1 %1 继续（%2），如自动 ID 步长为 0 时那样？</translation>
    </message>
    <message>
        <source>Write ID1 %1, after ID1 %2 (%3)?</source>
        <translation>写入 ID1 %1，接在 ID1 %2 之后（%3）？</translation>
    </message>
    <message>
        <source>Go on at ID1 %1, after ID1 %2 (%3)?</source>
        <translation>从 ID1 %1 继续，接在 ID1 %2 之后（%3）？</translation>
    </message>
    <message>
        <source>%1: the Write does not start.</source>
        <translation>%1：写入不会开始。</translation>
    </message>
    <message>
        <source>stopped with Esc</source>
        <translation>已用 Esc 停止</translation>
    </message>
    <message>
        <source>Production</source>
        <translation>生产</translation>
    </message>
    <message>
        <source>Read &amp;Back After Write</source>
        <translation>写入后回读(&amp;B)</translation>
    </message>
    <message>
        <source>Write and ReWrite read each pager back after its write, and count it written only when it holds the image (about 5.6 s more a pager)</source>
        <translation>写入和批量写入在写入后回读每台寻呼机，只有其中保存的正是该映像时才算写入（每台寻呼机约多 5.6 秒）</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>撤销(&amp;U)</translation>
    </message>
    <message>
        <source>Take back the last change of the fields (in a text field, what was typed there first)</source>
        <translation>撤销对字段的最近一次更改（在文本框中，先撤销其中刚输入的内容）</translation>
    </message>
    <message>
        <source>Make again the change Undo took back</source>
        <translation>重新执行被撤销的更改</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>字段</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>撤销 %1(&amp;U)</translation>
    </message>
    <message>
        <source>Re&amp;do</source>
        <translation>重做(&amp;D)</translation>
    </message>
    <message>
        <source>Re&amp;do %1</source>
        <translation>重做 %1(&amp;D)</translation>
    </message>
    <message>
        <source>Warning: the settings cannot be saved in %1</source>
        <translation>警告：无法将设置保存到 %1</translation>
    </message>
    <message>
        <source>The backups in %1 cannot be listed: %2</source>
        <translation>无法列出 %1 中的备份：%2</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>备份</translation>
    </message>
    <message>
        <source>backup of ID1 %1</source>
        <translation>ID1 %1 的备份</translation>
    </message>
    <message>
        <source>&amp;Backups...</source>
        <translation>备份(&amp;B)...</translation>
    </message>
    <message>
        <source>Load a pager record kept when a pager was read</source>
        <translation>载入读取寻呼机时保留的记录</translation>
    </message>
    <message>
        <source>Back Up Before Write</source>
        <translation>写入前备份</translation>
    </message>
    <message>
        <source>Write reads the pager first and keeps its record (File &gt; Backups...); when that read fails, nothing is written</source>
        <translation>写入前先读取寻呼机并保留其记录（文件 &gt; 备份...）；该读取失败时不写入任何内容</translation>
    </message>
    <message>
        <source>&amp;Keep Every Record Read</source>
        <translation>保留每条读取的记录(&amp;K)</translation>
    </message>
    <message>
        <source>Each record Read reads is kept in the backup folder (File &gt; Backups...)</source>
        <translation>读取到的每条记录都保留在备份文件夹中（文件 &gt; 备份...）</translation>
    </message>
    <message>
        <source>Warning: the record read was not kept: %1</source>
        <translation>警告：读取的记录未能保留：%1</translation>
    </message>
    <message>
        <source>Nothing was written: %1</source>
        <translation>未写入任何内容：%1</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>校验</translation>
    </message>
    <message>
        <source>Compare the pager with the fields, field by field; neither is changed</source>
        <translation>逐个字段比较寻呼机与各字段；两者都不改变</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::ProgrammerWorker</name>
    <message>
        <source>No port is selected.</source>
        <translation>未选择端口。</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::RunView</name>
    <message>
        <source>Next ID1: %1</source>
        <translation>下一个 ID1：%1</translation>
    </message>
    <message>
        <source>No production log (Program &gt; Production Log...)</source>
        <translation>无生产日志（程序 &gt; 生产日志...）</translation>
    </message>
    <message>
        <source>Log: %1</source>
        <translation>日志：%1</translation>
    </message>
    <message>
        <source>Waiting for a pager on the cable</source>
        <translation>等待连接寻呼机</translation>
    </message>
    <message>
        <source>Writing ID1 %1: leave the pager on</source>
        <translation>正在写入 ID1 %1：请勿取下寻呼机</translation>
    </message>
    <message>
        <source>Writing: leave the pager on</source>
        <translation>正在写入：请勿取下寻呼机</translation>
    </message>
    <message>
        <source>Next ID1: none</source>
        <translation>下一个 ID1：无</translation>
    </message>
    <message>
        <source>Swap the pager now: %1 s</source>
        <translation>现在更换寻呼机：%1 秒</translation>
    </message>
    <message>
        <source>No pager on the cable: trying again</source>
        <translation>未连接寻呼机：重试中</translation>
    </message>
    <message>
        <source>Pass failed: trying again</source>
        <translation>本次写入失败：重试中</translation>
    </message>
    <message>
        <source>Run ended</source>
        <translation>批量写入已结束</translation>
    </message>
    <message>
        <source>Stopping after this pager (Esc)</source>
        <translation>写完此寻呼机后停止（Esc）</translation>
    </message>
    <message>
        <source>Last pass failed: %1</source>
        <translation>上次写入失败：%1</translation>
    </message>
    <message>
        <source>Written: %1    Failed passes: %2    %3 pagers/h</source>
        <translation>已写入：%1    失败次数：%2    每小时 %3 台</translation>
    </message>
    <message>
        <source>No run yet</source>
        <translation>尚未批量写入</translation>
    </message>
    <message>
        <source>F4 (Program &gt; ReWrite) starts one</source>
        <translation>按 F4（程序 &gt; ReWrite）开始</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::TEditDlg</name>
    <message>
        <source>Password Dialog</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Enter password:</source>
        <translation>输入密码：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>zelpaq::gui::VerifyDialog</name>
    <message>
        <source>yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>no</source>
        <translation>否</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>%1 (code %2)</source>
        <translation>%1（代码 %2）</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>校验</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>字段</translation>
    </message>
    <message>
        <source>Pager</source>
        <translation>寻呼机</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>窗口</translation>
    </message>
    <message>
        <source>byte %1</source>
        <translation>字节 %1</translation>
    </message>
    <message>
        <source>The pager keeps the legacy layout, which has no place for bytes 42-45: they were not compared.</source>
        <translation>该寻呼机使用旧布局，没有字节 42-45 的位置：这些字节未作比较。</translation>
    </message>
    <message>
        <source>The pager holds what the fields show.</source>
        <translation>寻呼机中保存的正是各字段所示内容。</translation>
    </message>
    <message>
        <source>The pager does not hold what the fields show.</source>
        <translation>寻呼机中保存的与各字段所示内容不同。</translation>
    </message>
</context>
</TS>
