#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the wiring drawings of docs/WIRING.md: one SVG per connector, the
cable's six signals and ground from the connector's pins to the pager's lines.

Usage: wiring-svg.py [OUTPUT_DIR]   (default: docs/wiring beside this script)

Only the Python standard library is used, and the output depends on nothing
but this file: running it again gives the same bytes, which the packaging
tests check against the drawings checked in.
"""
import os
import sys
import tempfile
from xml.sax.saxutils import escape

FONT = "DejaVu Sans, Liberation Sans, Arial, Helvetica, sans-serif"
MONO = "DejaVu Sans Mono, Liberation Mono, Courier New, monospace"
COLOURS = {
    "out": "#1f5fbf",    # the PC drives the line
    "in": "#1e8a3c",     # the PC reads the line
    "power": "#c0392b",
    "gnd": "#333333",
    "high": "#e08e0b",   # held high all the time / a supply pin
    "idle": "#c8c8c8",
}

# The six signals, grouped by the pager line they meet: the drawing joins
# "Sdata out" and "Sdata in" into the one SDATA line, and the same for SCLK.
SIGNALS = [
    # key, what the drawing calls it, kind, the pager's line
    ("power", "power", "power", "POWER"),
    ("reset", "reset", "out", "RESET"),
    ("sdata_out", "Sdata out", "out", "SDATA"),
    ("sdata_in", "Sdata in", "in", "SDATA"),
    ("sclk_out", "Sclk out", "out", "SCLK"),
    ("sclk_in", "Sclk in", "in", "SCLK"),
]
PAGER_LINES = ["POWER", "RESET", "SDATA", "SCLK", "GND"]

CONNECTORS = [
    {
        "file": "db25.svg",
        "title": "PC parallel port (DB-25) to the pager cable",
        "connector": "DB-25 on the PC",
        "pins": {
            "power": ("pin 2", "D0"),
            "reset": ("pin 3", "D1"),
            "sdata_out": ("pin 6", "D4"),
            "sdata_in": ("pin 13", "status bit 4"),
            "sclk_out": ("pin 7", "D5"),
            "sclk_in": ("pin 12", "status bit 5"),
            "gnd": "pins 18-25",
        },
        "middle": "pager cable",
        "power_switch": False,
        "middle_notes": ["open-collector stage", "and pull-ups, as built", "for the parallel port"],
        "face": "db25",
        "notes": [
            "5 V TTL levels. Outputs: 0 pulls the line low, 1 releases it high.",
            "Pins 4, 5, 8, 9 (D2, D3, D6, D7) are always high (1).",
            "--port lpt1 | lpt2 | lpt3 | /dev/parportN | raw:0x378",
        ],
    },
    {
        "file": "ft232r.svg",
        "title": "FT232R / FT231X breakout (synchronous bit-bang)",
        "connector": "FT232R / FT231X",
        "pins": {
            "power": ("D0", "TXD"),
            "reset": ("D1", "RXD"),
            "sdata_out": ("D2", "RTS#"),
            "sdata_in": ("D4", "DTR#"),
            "sclk_out": ("D3", "CTS#"),
            "sclk_in": ("D5", "DSR#"),
            "gnd": "GND",
        },
        "middle": "interface",
        "power_switch": True,
        "middle_notes": ["switch for power,", "open-drain buffers,", "5 V to 3.3 V for inputs"],
        "face": None,
        "notes": [
            "FT231X: 3.3 V outputs, 5 V tolerant inputs. FT232R: levels follow VCCIO",
            "(the board's 3.3 V / 5 V jumper). Never power the pager from a pin.",
            "--port ftdi | ftdi:SERIAL | ftdi:0403:6001 (FT232R) | ftdi:0403:6015 (FT231X)",
        ],
    },
    {
        "file": "ft232h.svg",
        "title": "FT232H breakout, FT2232H channel A",
        "connector": "FT232H / FT2232H A",
        "pins": {
            "power": ("AD0", "ADBUS0"),
            "reset": ("AD1", "ADBUS1"),
            "sdata_out": ("AD2", "ADBUS2"),
            "sdata_in": ("AD4", "ADBUS4"),
            "sclk_out": ("AD3", "ADBUS3"),
            "sclk_in": ("AD5", "ADBUS5"),
            "gnd": "GND",
        },
        "middle": "interface",
        "power_switch": True,
        "middle_notes": ["switch for power,", "open-drain buffers,", "5 V to 3.3 V if needed"],
        "face": None,
        "notes": [
            "3.3 V I/O (5 V tolerant inputs: see WIRING.md). Some boards print",
            "AD0-AD5 as D0-D5. Never power the pager from a pin.",
            "--port ftdi | ftdi:SERIAL | ftdi:0403:6014 (FT232H) | ftdi:0403:6010 (FT2232H)",
        ],
    },
    {
        "file": "raspberry-pi.svg",
        "title": "Raspberry Pi 40-pin header (libgpiod)",
        "connector": "Raspberry Pi header",
        "pins": {
            "power": ("pin 11", "GPIO17"),
            "reset": ("pin 13", "GPIO27"),
            "sdata_out": ("pin 15", "GPIO22"),
            "sdata_in": ("pin 18", "GPIO24"),
            "sclk_out": ("pin 16", "GPIO23"),
            "sclk_in": ("pin 22", "GPIO25"),
            "gnd": "pin 9, 14 or 20",
        },
        "middle": "level shifter",
        "power_switch": True,
        "middle_notes": ["switch for power,", "open-drain buffers,", "5 V to 3.3 V for inputs"],
        "face": "pi40",
        "notes": [
            "3.3 V pins, NOT 5 V tolerant: a 5 V pager cable needs the level shifter.",
            "Never power the pager from a GPIO pin: switch it from a supply.",
            "--port gpio:gpiochip0,power=17,reset=27,sdata_out=22,sclk_out=23,sdata_in=24,sclk_in=25",
        ],
    },
]

# DB-25 pins the link uses, with their kind (the rest are unused).
DB25_ROLES = {2: "power", 3: "out", 6: "out", 7: "out", 13: "in", 12: "in",
              4: "high", 5: "high", 8: "high", 9: "high"}
DB25_ROLES.update({n: "gnd" for n in range(18, 26)})
DB25_NAMES = {2: "power", 3: "reset", 6: "Sdata out", 7: "Sclk out", 13: "Sdata in", 12: "Sclk in"}

PI_SIGNALS = {11: ("power", "power"), 13: ("out", "reset"), 15: ("out", "Sdata out"),
              16: ("out", "Sclk out"), 18: ("in", "Sdata in"), 22: ("in", "Sclk in")}
PI_GROUND = {6, 9, 14, 20, 25, 30, 34, 39}
PI_SUPPLY = {1: "3V3", 17: "3V3", 2: "5V", 4: "5V"}


class Svg:
    def __init__(self):
        self.parts = []

    def add(self, text):
        self.parts.append(text)

    def line(self, x1, y1, x2, y2, colour, width=2.5, dash=None):
        extra = f' stroke-dasharray="{dash}"' if dash else ""
        self.add(f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{colour}" '
                 f'stroke-width="{width}"{extra}/>')

    def rect(self, x, y, w, h, fill="#ffffff", stroke="#555555", rx=6, width=1.5):
        self.add(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}" '
                 f'stroke="{stroke}" stroke-width="{width}"/>')

    def circle(self, x, y, r, fill, stroke="#555555"):
        self.add(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{fill}" stroke="{stroke}" stroke-width="1.2"/>')

    def polygon(self, points, fill, stroke="#555555"):
        pts = " ".join(f"{x},{y}" for x, y in points)
        self.add(f'<polygon points="{pts}" fill="{fill}" stroke="{stroke}" stroke-width="1.5"/>')

    def text(self, x, y, content, size=14, anchor="start", weight="normal", colour="#222222", mono=False):
        family = MONO if mono else FONT
        self.add(f'<text x="{x}" y="{y}" font-family="{family}" font-size="{size}" '
                 f'text-anchor="{anchor}" font-weight="{weight}" fill="{colour}">{escape(content)}</text>')


def arrow(svg, x, y, pointing_right, colour):
    # A small filled triangle on a wire: which way the signal goes.
    d = 7 if pointing_right else -7
    svg.polygon([(x - d, y - 6), (x + d, y), (x - d, y + 6)], colour, colour)


def buffer_symbol(svg, x, y, pointing_right, colour):
    # A buffer triangle (open-drain stage or input shifter) inside the middle box.
    d = 14 if pointing_right else -14
    svg.polygon([(x - d, y - 10), (x + d, y), (x - d, y + 10)], "#ffffff", colour)


def draw_signals(svg, conn, top):
    """The connector, the middle stage and the pager, one row per signal.
    Returns the y below the drawing."""
    row = 42
    ys = [top + 40 + i * row for i in range(len(SIGNALS))]
    gnd_y = ys[-1] + row + 10
    notes_y = gnd_y + 34
    box_top, box_bottom = top, notes_y + 17 * (len(conn["middle_notes"]) - 1) + 16
    cx0, cx1 = 20, 250          # connector box
    mx0, mx1 = 470, 650         # middle stage
    px0, px1 = 790, 940         # pager

    svg.text((cx0 + cx1) // 2, top - 12, conn["connector"], 15, "middle", "bold")
    svg.text((mx0 + mx1) // 2, top - 12, conn["middle"], 15, "middle", "bold")
    svg.text((px0 + px1) // 2, top - 12, "pager", 15, "middle", "bold")
    svg.rect(cx0, box_top, cx1 - cx0, box_bottom - box_top, "#f6f6f6")
    svg.rect(mx0, box_top, mx1 - mx0, box_bottom - box_top, "#fbfbf2", "#8a8a5c")
    svg.rect(px0, box_top, px1 - px0, box_bottom - box_top, "#f6f6f6")

    pager_y = {
        "POWER": ys[0], "RESET": ys[1],
        "SDATA": (ys[2] + ys[3]) // 2, "SCLK": (ys[4] + ys[5]) // 2, "GND": gnd_y,
    }
    join_x = mx1 - 40
    for (key, name, kind, line), y in zip(SIGNALS, ys):
        colour = COLOURS[kind]
        pin, pin_name = conn["pins"][key]
        svg.text(cx0 + 12, y + 5, pin, 14, mono=True)
        svg.text(cx0 + 92, y + 5, pin_name, 14, mono=True)
        svg.circle(cx1, y, 5, colour, colour)
        svg.line(cx1, y, mx0, y, colour)
        svg.text(cx1 + 18, y - 8, name, 13, colour=colour, weight="bold")
        arrow(svg, (cx1 + mx0) // 2 + 40, y, kind != "in", colour)
        # Through the middle box to the pager's line.
        if key == "power":
            svg.line(mx0, y, mx1, y, colour)
            if conn["power_switch"]:
                svg.rect(mx0 + 45, y - 13, 70, 26, "#ffffff", colour, 4)
                svg.text(mx0 + 80, y + 5, "switch", 13, "middle", colour=colour)
        elif key == "reset":
            svg.line(mx0, y, mx1, y, colour)
            buffer_symbol(svg, mx0 + 80, y, True, colour)
        else:
            ty = pager_y[line]
            svg.line(mx0, y, join_x, y, colour)
            svg.line(join_x, y, join_x, ty, colour)
            buffer_symbol(svg, mx0 + 80, y, kind != "in", colour)
    for line in ("SDATA", "SCLK"):
        ty = pager_y[line]
        svg.circle(join_x, ty, 4, "#555555", "#555555")
        svg.line(join_x, ty, mx1, ty, "#555555")
    svg.line(cx1, gnd_y, px0, gnd_y, COLOURS["gnd"])
    svg.circle(cx1, gnd_y, 5, COLOURS["gnd"], COLOURS["gnd"])
    svg.text(cx0 + 12, gnd_y + 5, conn["pins"]["gnd"], 14, mono=True)
    svg.text(cx1 + 18, gnd_y - 8, "ground", 13, colour=COLOURS["gnd"], weight="bold")

    # The pager's side: one wire per line, pull-ups on the lines it can hold low.
    for line in PAGER_LINES:
        ty = pager_y[line]
        colour = {"POWER": COLOURS["power"], "GND": COLOURS["gnd"]}.get(line, "#555555")
        if line != "GND":
            svg.line(mx1, ty, px0, ty, colour)
        svg.circle(px0, ty, 5, colour, colour)
        svg.text(px0 + 14, ty + 5, line, 14, weight="bold", mono=True)
    for line in ("RESET", "SDATA", "SCLK"):
        ty = pager_y[line]
        svg.text((mx1 + px0) // 2, ty - 8, "pull-up", 11, "middle", colour="#777777")

    ny = notes_y
    for note in conn["middle_notes"]:
        svg.text((mx0 + mx1) // 2, ny, note, 12, "middle", colour="#555555")
        ny += 17
    return box_bottom


def pin_label(svg, x, y, text, colour, below):
    # Slanted, so that the names of neighbouring pins do not run into each other.
    angle = 40 if below else -40
    svg.add(f'<text x="{x:g}" y="{y}" transform="rotate({angle} {x:g} {y})" font-family="{FONT}" '
            f'font-size="12" font-weight="bold" fill="{colour}">{escape(text)}</text>')


def draw_db25(svg, top):
    """The PC's socket seen from the front: pin 13 top left, pin 1 top right."""
    svg.text(480, top, "The PC's DB-25 socket seen from the front (the cable's plug, seen from its pins, is the mirror image)",
             13, "middle", colour="#444444")
    pitch, y1, y2 = 40, top + 96, top + 138
    x_top = [480 + (6 - i) * pitch for i in range(13)]          # pins 1..13: right to left
    x_bottom = [480 + (5.5 - i) * pitch for i in range(12)]     # pins 14..25: right to left
    left, right = x_top[12] - 34, x_top[0] + 34
    svg.polygon([(left, y1 - 24), (right, y1 - 24), (right - 22, y2 + 24), (left + 22, y2 + 24)], "#eef0f4", "#555555")
    for n in range(1, 26):
        x, y = (x_top[n - 1], y1) if n <= 13 else (x_bottom[n - 14], y2)
        role = DB25_ROLES.get(n, "idle")
        colour = COLOURS[role]
        svg.circle(f"{x:g}", y, 14, colour, "#555555")
        svg.text(f"{x:g}", y + 5, str(n), 13, "middle", "bold", "#ffffff" if role != "idle" else "#555555")
        if n in DB25_NAMES:
            pin_label(svg, x - 4, y1 - 30, DB25_NAMES[n], colour, False)
    return legend(svg, y2 + 52, [("power", "power"), ("out", "output"), ("in", "input"),
                                  ("high", "always high"), ("gnd", "ground"), ("idle", "not used")])


def draw_pi40(svg, top):
    """The header seen from above with the USB ports to the right: pin 1 at
    the left of the inner row."""
    svg.text(480, top, "Seen from above, header at the top edge, USB ports to the right: pin 1 (square pad) is the left pin of the inner row",
             13, "middle", colour="#444444")
    pitch, y_outer, y_inner = 42, top + 92, top + 134
    x0 = 480 - 9.5 * pitch
    svg.rect(f"{x0 - 28:g}", y_outer - 24, f"{19 * pitch + 56:g}", y_inner - y_outer + 48, "#1d1d1d", "#1d1d1d", 4)
    for n in range(1, 41):
        x = x0 + ((n - 1) // 2) * pitch
        y = y_inner if n % 2 else y_outer
        if n in PI_SIGNALS:
            role = PI_SIGNALS[n][0]
        elif n in PI_GROUND:
            role = "gnd"
        elif n in PI_SUPPLY:
            role = "high"
        else:
            role = "idle"
        fill = "#7a7a7a" if role == "gnd" else COLOURS[role]
        svg.circle(f"{x:g}", y, 15, fill, "#888888")
        svg.text(f"{x:g}", y + 5, str(n), 12, "middle", "bold", "#ffffff" if role != "idle" else "#333333")
        label = PI_SIGNALS[n][1] if n in PI_SIGNALS else PI_SUPPLY.get(n)
        if label:
            colour = COLOURS[role]
            if n % 2:
                pin_label(svg, x - 4, y_inner + 32, label, colour, True)
            else:
                pin_label(svg, x - 4, y_outer - 30, label, colour, False)
    return legend(svg, y_inner + 100, [("power", "power"), ("out", "output"), ("in", "input"),
                                        ("high", "3V3 / 5V supply"), ("gnd", "ground"), ("idle", "not used")])


def legend(svg, y, items):
    x = 60
    for kind, label in items:
        svg.circle(x, y, 7, COLOURS[kind] if kind != "gnd" else "#7a7a7a", "#555555")
        svg.text(x + 13, y + 5, label, 13)
        x += 26 + 8 * len(label) + 16
    return y + 20


def drawing(conn):
    svg = Svg()
    svg.text(480, 34, conn["title"], 20, "middle", "bold")
    bottom = draw_signals(svg, conn, 78)
    if conn["face"] == "db25":
        bottom = draw_db25(svg, bottom + 40)
    elif conn["face"] == "pi40":
        bottom = draw_pi40(svg, bottom + 40)
    y = bottom + 30
    for note in conn["notes"]:
        svg.text(40, y, note, 14 if not note.startswith("--port") else 13, mono=note.startswith("--port"))
        y += 22
    height = y + 6
    head = ['<?xml version="1.0" encoding="UTF-8"?>',
            "<!-- SPDX-License-Identifier: GPL-3.0-or-later -->",
            "<!-- Made by scripts/wiring-svg.py: edit that, not this file. -->",
            f'<svg xmlns="http://www.w3.org/2000/svg" width="960" height="{height}" '
            f'viewBox="0 0 960 {height}">',
            f"<title>{escape(conn['title'])}</title>",
            f'<rect x="0" y="0" width="960" height="{height}" fill="#ffffff"/>']
    return "\n".join(head + svg.parts + ["</svg>"]) + "\n"


def write_whole(path, text):
    # A drawing is replaced whole or left as it was.
    folder = os.path.dirname(path)
    fd, tmp = tempfile.mkstemp(prefix=".wiring-", dir=folder)
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        print("usage: wiring-svg.py [OUTPUT_DIR]", file=sys.stderr)
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    out = argv[1] if len(argv) == 2 else os.path.join(here, "..", "docs", "wiring")
    os.makedirs(out, exist_ok=True)
    for conn in CONNECTORS:
        write_whole(os.path.join(out, conn["file"]), drawing(conn))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
