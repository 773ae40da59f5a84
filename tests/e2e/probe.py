"""The end-to-end stories' long-lived reader of screenshots: one process for
a whole story, so that a wait that looks at the screen every tenth of a
second starts no interpreter each time. One request a line on stdin,
"ID COMMAND ARGS...", one answer a line on stdout, "ID ANSWER":

  grab PATH            the whole screen into PATH (xwd.grab); answers ok
  ink PATH X Y W H     the pixels of the rectangle that are not pure white
  highlight PATH       the content's pixels in the highlight colour
  pixels PATH X Y R G B [X Y R G B...]   1 when each pixel has that colour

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


def answer(command, args):
    if command == 'grab':
        grab(args[0])
        return 'ok'
    d = Dump(args[0])
    values = [int(a) for a in args[1:]]
    if command == 'ink':
        return d.nonwhite(*values[:4])
    if command == 'highlight':
        return highlight(d)
    if command == 'pixels':
        return pixels(d, values)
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
