"""A small PNG reader for the browser test: 8-bit greyscale, RGB and RGBA
images without interlacing, as Chromium writes its screenshots (ISO/IEC
15948: chunks, zlib-compressed scanlines, one filter byte per line)."""

import struct
import zlib

_SIGNATURE = b"\x89PNG\r\n\x1a\n"
# Colour type -> samples per pixel.
_CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(kind, line, previous, stride):
    out = bytearray(line)
    if kind == 0:
        return out
    for i in range(len(out)):
        left = out[i - stride] if i >= stride else 0
        up = previous[i]
        if kind == 1:
            out[i] = (out[i] + left) & 0xFF
        elif kind == 2:
            out[i] = (out[i] + up) & 0xFF
        elif kind == 3:
            out[i] = (out[i] + (left + up) // 2) & 0xFF
        elif kind == 4:
            upper_left = previous[i - stride] if i >= stride else 0
            out[i] = (out[i] + _paeth(left, up, upper_left)) & 0xFF
        else:
            raise ValueError("unknown PNG filter %d" % kind)
    return out


class PngImage:
    """Pixels as (r, g, b) tuples; alpha is dropped, as a screenshot is opaque."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if not data.startswith(_SIGNATURE):
            raise ValueError("%s is not a PNG file" % path)
        position, compressed, header = len(_SIGNATURE), bytearray(), None
        while position + 8 <= len(data):
            length, kind = struct.unpack(">I4s", data[position:position + 8])
            body = data[position + 8:position + 8 + length]
            position += 12 + length
            if kind == b"IHDR":
                header = struct.unpack(">IIBBBBB", body)
            elif kind == b"IDAT":
                compressed += body
            elif kind == b"IEND":
                break
        if header is None:
            raise ValueError("%s has no IHDR chunk" % path)
        self.width, self.height, depth, colour, _, _, interlace = header
        if depth != 8 or colour not in _CHANNELS or interlace != 0:
            raise ValueError("%s: only 8-bit, non-interlaced PNG is read" % path)
        channels = _CHANNELS[colour]
        stride = channels
        raw = zlib.decompress(bytes(compressed))
        line_bytes = self.width * channels
        previous = bytearray(line_bytes)
        self._rows = []
        for y in range(self.height):
            start = y * (line_bytes + 1)
            line = _unfilter(raw[start], raw[start + 1:start + 1 + line_bytes], previous, stride)
            previous = line
            if channels >= 3:
                row = [tuple(line[x * channels:x * channels + 3]) for x in range(self.width)]
            else:
                row = [(line[x * channels],) * 3 for x in range(self.width)]
            self._rows.append(row)

    def pixel(self, x, y):
        return self._rows[y][x]
