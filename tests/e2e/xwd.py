"""Pixels of an xwd window dump, the end-to-end test's screenshots."""
import struct


class Dump:
    def __init__(self, path):
        data = open(path, 'rb').read()
        hsize, _, _, _, self.w, self.h = struct.unpack('>6I', data[:24])
        self.order = struct.unpack('>I', data[28:32])[0]  # 0: least significant byte first
        self.bpp = struct.unpack('>I', data[44:48])[0]
        self.bpl = struct.unpack('>I', data[48:52])[0]
        ncolors = struct.unpack('>I', data[76:80])[0]
        self.pix = hsize + ncolors * 12
        self.data = data

    def inked(self, x0, y0, w, h):
        """The (x, y) of the rectangle's pixels that are not pure white.
        Blocks of 32 pixels that equal a white block are passed over whole:
        a pixel at a time is slow, and most of a drawing is paper."""
        x0, y0 = max(x0, 0), max(y0, 0)
        x1, y1 = min(x0 + w, self.w), min(y0 + h, self.h)
        size = self.bpp // 8
        fast = self.bpp in (24, 32)
        for y in range(y0, y1):
            o = self.pix + y * self.bpl
            for bx in range(x0, x1, 32):
                ex = min(bx + 32, x1)
                if fast:
                    k = ex - bx
                    block = self.data[o + size * bx:o + size * ex]
                    if block == b'\xff' * (size * k) or (size == 4 and block == b'\xff\xff\xff\x00' * k):
                        continue
                for x in range(bx, ex):
                    if self.rgb(x, y) != (255, 255, 255):
                        yield x, y

    def nonwhite(self, x0, y0, w, h, test=None):
        """How many pixels of the rectangle are not pure white (and pass
        test(rgb) when one is given)."""
        if x0 < 0: w, x0 = w + x0, 0
        if y0 < 0: h, y0 = h + y0, 0
        return sum(1 for x, y in self.inked(x0, y0, w, h) if test is None or test(self.rgb(x, y)))

    def rgb(self, x, y):
        """(r, g, b) of the pixel at (x, y), or None outside the dump."""
        if not (0 <= x < self.w and 0 <= y < self.h):
            return None
        if self.bpp < 24:  # a depth the test never asks Xvfb for: reads as black
            return 0, 0, 0
        o = self.pix + y * self.bpl + x * (self.bpp // 8)
        v = int.from_bytes(self.data[o:o + 3], 'little' if self.order == 0 else 'big')
        return (v >> 16) & 255, (v >> 8) & 255, v & 255


def grab(path):
    """Writes the whole screen as the X server holds it, in the xwd format.

    xwd -root composes a screen of windows that carry colormaps of their own
    window by window, and shows a window that lies wholly over another one as
    black; one GetImage of the root window reads what is really shown.
    """
    import ctypes
    x11 = ctypes.cdll.LoadLibrary('libX11.so.6')

    class XImage(ctypes.Structure):
        _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                    ('format', ctypes.c_int), ('data', ctypes.c_void_p), ('byte_order', ctypes.c_int),
                    ('bitmap_unit', ctypes.c_int), ('bitmap_bit_order', ctypes.c_int),
                    ('bitmap_pad', ctypes.c_int), ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int),
                    ('bits_per_pixel', ctypes.c_int)]

    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XDisplayWidth.argtypes = x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise SystemExit('grab: no display')
    w, h = x11.XDisplayWidth(display, 0), x11.XDisplayHeight(display, 0)
    z_pixmap = 2
    image = x11.XGetImage(display, x11.XDefaultRootWindow(display), 0, 0, w, h, 0xffffffff, z_pixmap)
    if not image:
        raise SystemExit('grab: the server gave no image')
    im = image.contents
    data = ctypes.string_at(im.data, im.bytes_per_line * im.height)
    name = b'screen\0'
    header = struct.pack('>25I', 100 + len(name), 7, z_pixmap, im.depth, im.width, im.height, 0, im.byte_order,
                         im.bitmap_unit, im.bitmap_bit_order, im.bitmap_pad, im.bits_per_pixel,
                         im.bytes_per_line, 4, 0xff0000, 0xff00, 0xff, 8, 256, 0, im.width, im.height, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + name + data)
    x11.XCloseDisplay(display)


if __name__ == '__main__':
    import sys
    grab(sys.argv[1])
