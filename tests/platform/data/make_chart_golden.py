#!/usr/bin/python3
"""Golden chart data files, built with struct from the record layout alone.

Run from this folder: /usr/bin/python3 make_chart_golden.py
Writes plot_measurement.noise and long_texts.noise; ChartDataFileTest.cpp
builds the same items in C++ and compares bytes both ways.
"""
import struct

# x y x2 y2 | Color FillColor ShadowColor HiLightColor | PenStyle pad3 | Tag LWid |
# ItemClass ItemKind pad2 | Layer | Transp FrameStyle | Text[18] | Param1..3 | CoordMode pad3
RECORD = struct.Struct('<dddd iiii B3x ii BB2x i BB 18s iii B3x')
assert RECORD.size == 104

WHITE, GREY = 0xFFFFFF, 0x808080
BLACK, RED, BLUE = 0x000000, 0x0000FF, 0xFF0000
TK_LINE, TK_LINETO, TK_TEXT, TK_MOVETO, TK_ARROW, TK_TEXTOFS = 2, 3, 7, 8, 14, 16


def text18(s: bytes) -> bytes:
    assert len(s) <= 17
    return bytes([len(s)]) + s + bytes(17 - len(s))


def item(x=0.0, y=0.0, x2=0.0, y2=0.0, color=0, fill=WHITE, shadow=GREY, hilight=WHITE, pen=0, tag=0,
         lwid=0, item_class=0, kind=0, layer=1, transp=0, frame=0, text=b'', p1=0, p2=0, p3=0, coord=0):
    return RECORD.pack(x, y, x2, y2, color, fill, shadow, hilight, pen, tag, lwid, item_class, kind, layer,
                       transp, frame, text18(text), p1, p2, p3, coord)


def header(n, t):
    return item(text=b'[DATAFORMAT]', lwid=-2, p1=n, p2=t)


def write(name, items, long_texts):
    data = header(len(items), len(long_texts)) + b''.join(items)
    data += b''.join(t + b'\r\n' for t in long_texts)
    with open(name, 'wb') as f:
        f.write(data)


# What the plot window holds after two readings and one time mark.
plot = [
    item(kind=TK_MOVETO, layer=2, color=RED, lwid=1),
    item(kind=TK_MOVETO, layer=1, color=BLACK, lwid=1),
    item(kind=TK_MOVETO, layer=3, color=BLUE, lwid=1),
    item(kind=TK_MOVETO, layer=1, x=0, y=12.34, lwid=1),
    item(kind=TK_LINETO, layer=1, x=1, y=12.41, lwid=1),
    item(kind=TK_MOVETO, layer=2, x=0, y=12.3, color=RED, lwid=1),
    item(kind=TK_LINETO, layer=2, x=1, y=12.35, color=RED, lwid=1),
    item(kind=TK_TEXT, layer=3, x=11, y=-4, color=BLUE, text=b'14:05', p1=10),
    item(kind=TK_ARROW, layer=3, x=11, y=-3, x2=11, y2=5, color=BLUE, lwid=1, p1=5),
]
write('plot_measurement.noise', plot, [])

# Every field away from its default, and two long texts.
odd = [
    item(x=-1.5, y=3.25e10, x2=-0.0, y2=1e-300, color=0x123456, fill=0xABCDEF, shadow=0x010203,
         hilight=0xFFEEDD, pen=3, tag=7, lwid=1, item_class=3, kind=TK_TEXT, layer=2, transp=1, frame=3,
         text=b'A long text lab', p1=12, p2=1, p3=2, coord=4),
    item(kind=TK_LINE, x=2, y=3, x2=4, y2=5, lwid=2, tag=-42, layer=5, pen=1),
    item(kind=TK_TEXTOFS, text=b'short', x=1, y=1, x2=3, y2=-3),
    item(kind=TK_TEXTOFS, text=b'second long tex', lwid=2, x=7, y=8, frame=5, coord=5),
]
write('long_texts.noise', odd, [b'A long text label here', b'second long text \xe9\xb5 bytes'])
