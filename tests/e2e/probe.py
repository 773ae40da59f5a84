"""The end-to-end stories' long-lived reader of screenshots: one process for
a whole story, so that a wait that looks at the screen every tenth of a
second starts no interpreter each time. One request a line on stdin,
"ID COMMAND ARGS...", one answer a line on stdout, "ID ANSWER":

  grab PATH            the whole screen into PATH (xwd.grab); answers ok
  ink PATH X Y W H     the pixels of the rectangle that are not pure white
  dark PATH X Y W H    the pixels of the rectangle darker than mid-grey
  colours PATH X Y W H the number of different colours in the rectangle
  tones PATH X Y W H   "DARK COLOURED": the rectangle's pixels near black
                       (r + g + b under 300), and the others of a strong hue
  highlight PATH       the content's pixels in the highlight colour
  pixels PATH X Y R G B [X Y R G B...]   1 when each pixel has that colour
  title PATH L T R B L T R B   1 when the title bar of the second rectangle
                       holds the title text of the first one's, pixel for pixel

A request that fails answers "error" and the next one is served as usual.
"""
import sys

from xwd import Dump, grab


def highlight(d):
    return d.nonwhite(0, 22, d.w - 18, d.h - 40, lambda c: sum(c) >= 300 and max(c) - min(c) > 60)


def pixels(d, values):
    for i in range(0, len(values) - 4, 5):
        x, y, r, g, b = values[i:i + 5]
        if d.rgb(x, y) != (r, g, b):
            return 0
    return 1


def title_text(d, left, top, right, bottom):
    """The title text of a title bar wide enough to show it whole: the
    smallest block of its middle half holding every pixel that differs from
    its row's colour a quarter in (the title bar's colours change from row to
    row only)."""
    bar = [[d.rgb(x, y) for x in range(left, right)] for y in range(top, bottom)]
    w = right - left
    lo, hi = w // 4, w - w // 4
    ink = [(x, y) for y, row in enumerate(bar) for x in range(lo, hi) if row[x] != row[lo]]
    if not ink:
        return None
    x0, x1 = min(x for x, _ in ink), max(x for x, _ in ink) + 1
    y0, y1 = min(y for _, y in ink), max(y for _, y in ink) + 1
    return [row[x0:x1] for row in bar[y0:y1]]


def shows_title(d, reference, bar):
    """1 when the title bar `bar` holds the title text of the title bar
    `reference` (rectangles left, top, right, bottom) somewhere, exactly."""
    text = title_text(d, *reference)
    if not text:
        return 0
    left, top, right, bottom = bar
    rows = [[d.rgb(x, y) for x in range(left, right)] for y in range(top, bottom)]
    h, w = len(text), len(text[0])
    for y in range(len(rows) - h + 1):
        for x in range(right - left - w + 1):
            if all(rows[y + j][x:x + w] == text[j] for j in range(h)):
                return 1
    return 0


def answer(command, args):
    if command == 'grab':
        grab(args[0])
        return 'ok'
    d = Dump(args[0])
    values = [int(a) for a in args[1:]]
    if command == 'ink':
        return d.nonwhite(*values[:4])
    if command == 'dark':
        return d.nonwhite(*values[:4], lambda c: sum(c) < 3 * 128)
    if command == 'colours':
        x0, y0, w, h = values[:4]
        return len({d.rgb(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)} - {None})
    if command == 'tones':
        x0, y0, w, h = values[:4]
        dark = coloured = 0
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                c = d.rgb(x, y) or (255, 255, 255)
                if sum(c) < 300:
                    dark += 1
                elif max(c) - min(c) > 60:
                    coloured += 1
        return '%d %d' % (dark, coloured)
    if command == 'highlight':
        return highlight(d)
    if command == 'pixels':
        return pixels(d, values)
    if command == 'title':
        return shows_title(d, values[0:4], values[4:8])
    raise ValueError(command)


def main():
    for line in sys.stdin:
        words = line.split()
        if len(words) < 2:
            continue
        try:
            result = answer(words[1], words[2:])
        except (Exception, SystemExit):  # grab ends with SystemExit when no display answers
            result = 'error'
        sys.stdout.write('%s %s\n' % (words[0], result))
        sys.stdout.flush()


if __name__ == '__main__':
    main()
