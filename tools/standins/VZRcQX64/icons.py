"""Plain icons of the stand-in resource module: what a picture stands for (a printer, a page,
a staple, a punch, an orientation...) drawn with a few lines and fills at the size the table
asks for, so that a person tells the controls apart by their pictures.

Every icon is a function (width, height, colour, variant) -> rows of (r, g, b) or None (the
background: transparent in a PNG, magenta in a BITMAP). The colour is the icon's accent: a
grey colour draws the icon as it looks when it cannot be used. The variant is the word after
a colon in the table's shape ("edge:portrait-left"), or "".
"""

# A 5 x 7 pixel font: the letters of the maker's mark and of the printer languages' badges.
GLYPHS = {
    "Z": ["#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"],
    "E": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"],
    "M": ["#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"],
    "B": ["#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    "I": [" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "O": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "L": ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    "P": ["#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "],
    "C": [" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "],
    "D": ["#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    "F": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "],
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    "X": ["#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"],
    "5": ["#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "],
    "-": ["     ", "     ", "     ", "#####", "     ", "     ", "     "],
    " ": ["     "] * 7,
}

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
DARK = (64, 64, 64)
MID = (128, 128, 128)
LIGHT = (192, 192, 192)
PALE = (224, 224, 224)
CYAN = (0, 160, 224)
MAGENTA_INK = (224, 0, 128)
YELLOW = (240, 208, 0)


def is_grey(colour):
    return colour[0] == colour[1] == colour[2]


def greyed(p, on):
    """The grey of a pixel when the icon is drawn as unusable."""
    if not on or p is None:
        return p
    v = (p[0] * 30 + p[1] * 59 + p[2] * 11) // 100
    v = 128 + (v - 128) // 2  # less contrast: a disabled picture
    return (v, v, v)


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.rows = [[None] * width for _ in range(height)]

    def put(self, x, y, colour):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.rows[y][x] = colour

    def fill(self, x0, y0, x1, y1, colour):
        """Fills the rectangle from (x0, y0) to (x1, y1), both corners included."""
        for y in range(max(0, int(round(y0))), min(self.h, int(round(y1)) + 1)):
            for x in range(max(0, int(round(x0))), min(self.w, int(round(x1)) + 1)):
                self.rows[y][x] = colour

    def frame(self, x0, y0, x1, y1, colour, thick=1):
        for t in range(thick):
            self.fill(x0 + t, y0 + t, x1 - t, y0 + t, colour)
            self.fill(x0 + t, y1 - t, x1 - t, y1 - t, colour)
            self.fill(x0 + t, y0 + t, x0 + t, y1 - t, colour)
            self.fill(x1 - t, y0 + t, x1 - t, y1 - t, colour)

    def box(self, x0, y0, x1, y1, inside, edge=BLACK):
        self.fill(x0, y0, x1, y1, inside)
        self.frame(x0, y0, x1, y1, edge)

    def line(self, x0, y0, x1, y1, colour, thick=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        r = (thick - 1) / 2.0
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            self.fill(x - r, y - r, x + r, y + r, colour)

    def disc(self, cx, cy, radius, inside, edge=None):
        for y in range(self.h):
            for x in range(self.w):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if d <= radius:
                    self.rows[y][x] = edge if edge is not None and d > radius - 1.0 else inside

    def ring(self, cx, cy, radius, colour):
        for y in range(self.h):
            for x in range(self.w):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if radius - 1.0 < d <= radius:
                    self.rows[y][x] = colour

    def triangle(self, points, colour):
        (ax, ay), (bx, by), (cx, cy) = points
        for y in range(self.h):
            for x in range(self.w):
                d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
                d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy)
                d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay)
                neg = d1 < 0 or d2 < 0 or d3 < 0
                pos = d1 > 0 or d2 > 0 or d3 > 0
                if not (neg and pos):
                    self.rows[y][x] = colour

    def text(self, glyphs, text, cx, cy, colour):
        """Text of the 5 x 7 font centred at (cx, cy)."""
        width = len(text) * 6 - 1
        left, top = int(round(cx - width / 2.0)), int(round(cy - 3.5))
        for n, letter in enumerate(text):
            for y, line in enumerate(glyphs[letter]):
                for x, cell in enumerate(line):
                    if cell == "#":
                        self.put(left + n * 6 + x, top + y, colour)

    def done(self, grey=False):
        return [[greyed(p, grey) for p in row] for row in self.rows]


def page(c, x0, y0, x1, y1, ink, lines=True, corner=True):
    """A sheet of paper: white, outlined, its top-right corner folded, lines of text in ink."""
    c.box(x0, y0, x1, y1, WHITE)
    fold = max(2, min(x1 - x0, y1 - y0) // 5) if corner else 0
    if fold:
        for i in range(fold + 1):
            c.fill(x1 - fold + i, y0, x1, y0 + i - 1, None)
        c.line(x1 - fold, y0, x1, y0 + fold, BLACK)
        c.line(x1 - fold, y0, x1 - fold, y0 + fold, BLACK)
        c.line(x1 - fold, y0 + fold, x1, y0 + fold, BLACK)
    if lines:
        top = y0 + max(2, fold + 1)
        step = 2 if (y1 - y0) < 14 else 3
        for y in range(int(top), int(y1) - 1, step):
            right = x1 - 2 if y > y0 + fold else x1 - fold - 2
            if right > x0 + 2:
                c.fill(x0 + 2, y, right, y, ink)


def printer(w, h, colour, variant=""):
    """A printer: its body, the sheet in its feed, the output slot and its ink: three colour
    dots on a colour printer (a colour accent), a black one on a black-and-white printer (a
    grey accent). Variant "lock" adds a closed padlock, "unlock" an open one."""
    full = Canvas(w, h)
    pw = min(w, h * 2)
    c = Canvas(pw, h)
    w, x_at = pw, (full.w - pw) // 2
    mono = is_grey(colour)
    body_top = h * 2 // 5
    sheet_w = max(4, w * 2 // 5)
    page(c, (w - sheet_w) // 2, 0, (w - sheet_w) // 2 + sheet_w, body_top + 1, DARK, corner=False)
    c.box(0, body_top, w - 1, h - 1, LIGHT)
    c.fill(1, body_top + 1, w - 2, body_top + 1, WHITE)  # the body's lit top edge
    slot = body_top + (h - body_top) * 2 // 3
    c.fill(w // 5, slot, w - 1 - w // 5, slot, BLACK)
    dot = max(1, (h - body_top) // 6)
    x, y = w - 3 - dot, body_top + 2 + dot
    inks = [BLACK] if mono else [YELLOW, MAGENTA_INK, CYAN]
    for ink in inks:
        c.disc(x, y, dot, ink)
        x -= 2 * dot + 2
    if variant in ("lock", "unlock"):
        padlock(c, 2, body_top + 2, min(h - body_top - 4, w // 3), variant == "unlock")
    for y in range(h):
        full.rows[y][x_at:x_at + pw] = c.rows[y]
    return full.done()


def padlock(c, x0, y0, size, open_):
    body = size * 3 // 5
    c.box(x0, y0 + size - body, x0 + size - 1, y0 + size - 1, YELLOW)
    r = size // 3
    cx = x0 + (size - 1) / 2.0
    top = y0 + size - body
    for y in range(int(top - r), int(top) + 1):
        for x in range(x0, x0 + size):
            d = ((x - cx) ** 2 + (y - top) ** 2) ** 0.5
            if r - 1.0 < d <= r and y <= top:
                c.put(x + (size // 3 if open_ else 0), y - (1 if open_ else 0), BLACK)


def sheet(w, h, colour, variant=""):
    """A page of the paper size: portrait, or "landscape"; "orientation" adds a letter A that
    reads up the page."""
    c = Canvas(w, h)
    if variant == "landscape":
        pw = min(w, h * 4 // 3)
        ph = min(h, pw * 3 // 4)
        x0, y0 = (w - pw) // 2, (h - ph) // 2
        page(c, x0, y0, x0 + pw - 1, y0 + ph - 1, colour)
    else:
        pw = min(w, h * 3 // 4)
        x0 = (w - pw) // 2
        if variant == "orientation":
            page(c, x0, 0, x0 + pw - 1, h - 1, colour, lines=False)
            a_top, a_bottom = h // 4, h - 1 - h // 6
            c.line(x0 + pw // 2, a_top, x0 + 2, a_bottom, colour, 2)
            c.line(x0 + pw // 2, a_top, x0 + pw - 3, a_bottom, colour, 2)
            c.line(x0 + pw // 4 + 1, (a_top + 2 * a_bottom) // 3, x0 + pw * 3 // 4 - 1, (a_top + 2 * a_bottom) // 3, colour, 2)
        else:
            page(c, x0, 0, x0 + pw - 1, h - 1, colour)
    return c.done(is_grey(colour))


def portrait_box(w, h):
    pw = min(w - 2, (h - 2) * 3 // 4)
    x0 = (w - pw) // 2
    return x0, 1, x0 + pw - 1, h - 2


def staple(w, h, colour, variant=""):
    """A page held by a staple at its top-left corner; "saddle": an open booklet stapled down
    its fold."""
    c = Canvas(w, h)
    if variant == "saddle":
        mid = w // 2
        top, bottom = h // 6, h - 1 - h // 6
        page(c, 1, top, mid, bottom, DARK, corner=False)
        page(c, mid, top, w - 2, bottom, DARK, corner=False)
        for y in (top + (bottom - top) // 4, top + (bottom - top) * 3 // 4):
            c.fill(mid - 1, y - 2, mid + 1, y + 2, colour)
            c.frame(mid - 1, y - 2, mid + 1, y + 2, BLACK)
        return c.done(is_grey(colour))
    x0, y0, x1, y1 = portrait_box(w, h)
    page(c, x0, y0, x1, y1, DARK, corner=False)
    s = max(3, (x1 - x0) // 3)
    c.line(x0 + 2, y0 + 2 + s, x0 + 2 + s, y0 + 2, BLACK, 3)
    c.line(x0 + 2, y0 + 2 + s, x0 + 2 + s, y0 + 2, colour, 1)
    return c.done(is_grey(colour))


def punch(w, h, colour, variant=""):
    """A page with holes punched along its left edge (two, or "3")."""
    c = Canvas(w, h)
    x0, y0, x1, y1 = portrait_box(w, h)
    page(c, x0, y0, x1, y1, DARK, corner=False)
    c.fill(x0 + 1, y0 + 1, x0 + max(3, (x1 - x0) // 4), y1 - 1, PALE)
    holes = 3 if variant == "3" else 2
    r = max(1.5, (x1 - x0) / 10.0)
    cx = x0 + 1 + max(3, (x1 - x0) // 4) / 2.0
    for i in range(holes):
        cy = y0 + (y1 - y0) * (i + 1) / (holes + 1.0)
        c.disc(cx, cy, r + 0.8, colour)
        c.disc(cx, cy, r - 0.2, None)
    return c.done(is_grey(colour))


def offset(w, h, colour, variant=""):
    """Sets of pages laid on each other, every set shifted sideways: the offset between sets."""
    c = Canvas(w, h)
    pw, ph = w * 3 // 5, h * 3 // 5
    for i, dx in enumerate((0, w - pw - 1, 0)):
        y0 = i * (h - ph - 1) // 2
        page(c, dx, y0, dx + pw, y0 + ph, colour if i == 2 else DARK, corner=False)
    return c.done(is_grey(colour))


def duplex(w, h, colour, variant=""):
    """Printing on both sides: a sheet with the back page behind it and an arrow turning it;
    "none": the sheet crossed out (no duplex unit installed)."""
    c = Canvas(w, h)
    pw, ph = w * 3 // 5, h * 3 // 4
    page(c, w - pw - 1, 0, w - 1, ph, DARK, corner=False)
    page(c, 0, h - ph - 1, pw, h - 1, colour)
    c.line(pw // 2, h - ph - 3, w - pw + 2, 2, colour, 1)
    c.triangle(((w - pw + 4, 1), (w - pw - 1, 2), (w - pw + 2, 6)), colour)
    if variant == "none":
        c.line(1, 1, w - 2, h - 2, (200, 0, 0), 2)
        c.line(w - 2, 1, 1, h - 2, (200, 0, 0), 2)
        return c.done()
    return c.done(is_grey(colour))


def binding(w, h, colour, variant=""):
    """The bound edge of a job seen from above: a strip in the colour held by the rings of a
    comb, the middle of the strip in the colour."""
    c = Canvas(w, h)
    c.box(0, 1, w - 1, h - 2, colour)
    mid = w // 2
    for x in list(range(mid - 6, 1, -6)) + list(range(mid + 6, w - 2, 6)):
        c.fill(x - 1, 0, x + 1, h - 1, BLACK)
        c.fill(x, 2, x, h - 3, WHITE)
    return c.done(is_grey(colour))


def fold(w, h, colour, variant=""):
    """A sheet folded once ("1": in half) or twice ("2": in three), seen as its panels in a
    zig-zag, the panels' folds drawn."""
    c = Canvas(w, h)
    panels = 3 if variant == "2" else 2
    pw = (w - 1) // panels
    for i in range(panels):
        x0, x1 = i * pw, (i + 1) * pw
        lift = 3 if i % 2 else 0
        c.box(x0, lift, x1, h - 1 - (3 - lift), WHITE if i % 2 == 0 else PALE)
        for y in range(lift + 3, h - 4 - (3 - lift), 3):
            c.fill(x0 + 2, y, x1 - 2, y, colour)
    return c.done(is_grey(colour))


def nup(w, h, colour, variant=""):
    """Several pages on one sheet: a sheet holding four small pages."""
    c = Canvas(w, h)
    x0, y0, x1, y1 = portrait_box(w, h)
    c.box(x0, y0, x1, y1, WHITE)
    mx, my = (x0 + x1) // 2, (y0 + y1) // 2
    for (a, b, cc, d) in ((x0 + 2, y0 + 2, mx - 1, my - 1), (mx + 1, y0 + 2, x1 - 2, my - 1),
                          (x0 + 2, my + 1, mx - 1, y1 - 2), (mx + 1, my + 1, x1 - 2, y1 - 2)):
        c.frame(a, b, cc, d, DARK)
        for y in range(b + 2, d - 1, 2):
            c.fill(a + 1, y, cc - 1, y, colour)
    return c.done(is_grey(colour))


def booklet(w, h, colour, variant=""):
    """A booklet: an open book, its two pages either side of the fold."""
    c = Canvas(w, h)
    mid = w // 2
    top, bottom = h // 5, h - 1 - h // 8
    page(c, 1, top, mid, bottom - 1, colour, corner=False)
    page(c, mid, top, w - 2, bottom - 1, colour, corner=False)
    c.fill(mid, top, mid, bottom, BLACK)
    c.fill(1, bottom, w - 2, bottom, BLACK)
    return c.done(is_grey(colour))


def poster(w, h, colour, variant=""):
    """A poster: one picture printed over four sheets laid edge to edge."""
    c = Canvas(w, h)
    gap = 2 if min(w, h) >= 24 else 1
    mx, my = w // 2, h // 2
    for (x0, y0, x1, y1) in ((0, 0, mx - gap, my - gap), (mx + gap - 1, 0, w - 1, my - gap),
                             (0, my + gap - 1, mx - gap, h - 1), (mx + gap - 1, my + gap - 1, w - 1, h - 1)):
        c.box(x0, y0, x1, y1, WHITE)
    r = min(w, h) * 0.32
    for y in range(h):
        for x in range(w):
            if c.rows[y][x] == WHITE and (x - mx) ** 2 + (y - my) ** 2 <= r * r:
                c.rows[y][x] = colour
    return c.done(is_grey(colour))


def scaling(w, h, colour, variant=""):
    """Scaling: a small page grown to a larger one, an arrow from its corner to the large
    page's corner."""
    c = Canvas(w, h)
    c.frame(0, 0, w - 1, h - 1, MID)
    for i in range(0, w, 3):
        c.put(i + 1, 0, None)
        c.put(i + 1, h - 1, None)
    for i in range(0, h, 3):
        c.put(0, i + 1, None)
        c.put(w - 1, i + 1, None)
    sw, sh = w * 2 // 5, h * 2 // 5
    page(c, 1, h - 1 - sh, sw, h - 2, colour, corner=False)
    c.line(sw + 1, h - sh - 2, w - 4, 3, colour, 2)
    c.triangle(((w - 2, 1), (w - 8, 2), (w - 3, 7)), colour)
    return c.done(is_grey(colour))


def mark(w, h, colour, variant=""):
    """A mark over the page: a page with a band of text across it."""
    c = Canvas(w, h)
    x0, y0, x1, y1 = portrait_box(w, h)
    page(c, x0, y0, x1, y1, LIGHT)
    c.line(x0 + 2, y1 - 3, x1 - 2, y0 + 3, colour, 3)
    return c.done(is_grey(colour))


def colours(w, h, colour, variant=""):
    """Colour: cyan, magenta and yellow discs overlapping; grey discs for black and white."""
    c = Canvas(w, h)
    r = min(h / 2.0 - 0.5, w / 4.5)
    cy = (h - 1) / 2.0
    inks = [CYAN, MAGENTA_INK, YELLOW] if not is_grey(colour) else [DARK, MID, LIGHT]
    for i, ink in enumerate(inks):
        cx = w / 2.0 + (i - 1) * r * 1.1
        c.disc(cx, cy, r, ink, BLACK)
    return c.done()


def dots(w, h, colour, variant=""):
    """Print quality: a curved edge printed in dots, coarse on the left and finer to the
    right; variant n > 1 draws the whole edge in dots n pixels apart (a resolution)."""
    c = Canvas(w, h)
    c.box(0, 0, w - 1, h - 1, WHITE)
    fixed = int(variant) if variant.isdigit() else 0
    x = 1
    while x < w - 1:
        step = fixed or max(1, 4 - 4 * x // w)
        edge = h - 2 - (h - 4) * (x / float(w)) ** 0.7
        y = h - 2
        while y >= edge:
            size = max(1, step - 1)
            c.fill(x, y - size + 1, x + size - 1, y, colour)
            y -= step
        x += step
    return c.done()


def badge(w, h, colour, variant=""):
    """A printer language: its short name in white on a badge of the colour (a bar for none)."""
    c = Canvas(w, h)
    bh = min(h - 2, 13)
    y0 = (h - bh) // 2
    c.box(0, y0, w - 1, y0 + bh - 1, colour)
    text = variant.upper() if variant else "-"
    c.text(GLYPHS, text, (w - 1) / 2.0, y0 + (bh - 1) / 2.0, WHITE)
    return c.done()


def document(w, h, colour, variant=""):
    """A PDF document: a page with the letters PDF on a band of the colour."""
    c = Canvas(w, h)
    pw = min(w, max(21, h * 3 // 4 + 8))
    x0 = (w - pw) // 2
    page(c, x0, 0, x0 + pw - 1, h - 1, LIGHT)
    by = h // 2 - 4
    c.fill(x0 + 1, by, x0 + pw - 2, by + 8, colour)
    c.text(GLYPHS, "PDF", x0 + (pw - 1) / 2.0, by + 4, WHITE)
    return c.done()


def storage(w, h, colour, variant=""):
    """A job kept in the printer: a page going into a storage box of the colour."""
    c = Canvas(w, h)
    top = h * 7 // 16
    page(c, w // 4, 0, w - 1 - w // 4, top + 3, DARK, corner=False)
    c.box(1, top, w - 2, h - 2, colour)
    c.fill(3, top + 1, w - 4, top + 1, BLACK)  # the box's slot
    c.fill(w // 2 - 3, h - 6, w // 2 + 3, h - 5, WHITE)  # its handle
    return c.done()


def tray(w, h, colour, variant=""):
    """An output bin: printed pages lying in a tray."""
    c = Canvas(w, h)
    for i in range(3):
        y = h // 3 + i * 2
        page(c, 3 + i, y - h // 4, w - 4 - (2 - i), y + 2, DARK if i < 2 else colour, lines=i == 2, corner=False)
    c.fill(1, h * 2 // 3, w - 2, h - 2, LIGHT)
    c.frame(1, h * 2 // 3, w - 2, h - 2, BLACK)
    return c.done(is_grey(colour))


def toner(w, h, colour, variant=""):
    """Toner use: a page whose text is printed in the colour; "save": in its light tint."""
    c = Canvas(w, h)
    ink = colour
    if variant == "save":
        ink = tuple(255 - (255 - v) // 3 for v in colour)
    x0, y0, x1, y1 = portrait_box(w, h)
    page(c, x0, y0, x1, y1, ink)
    for y in range(y0 + 4, y1 - 1, 3):
        c.fill(x0 + 2, y, x1 - 2, y + 1, ink)
    return c.done()


def letter(w, h, colour, variant=""):
    """Negative and mirror: a page with a large F, mirrored ("mirror"), in white on black
    ("negative"), or both ("negative-mirror"); grey when it cannot be used."""
    c = Canvas(w, h)
    x0, y0, x1, y1 = portrait_box(w, h)
    negative = "negative" in variant
    c.box(x0, y0, x1, y1, BLACK if negative else WHITE)
    ink = WHITE if negative else colour
    fw, fh = (x1 - x0) * 3 // 5, (y1 - y0) * 3 // 5
    fx, fy = (x0 + x1 - fw) // 2, (y0 + y1 - fh) // 2
    strokes = [(0, 0, 2, fh), (0, 0, fw, 2), (0, fh // 2 - 1, fw * 3 // 4, 2)]
    for sx, sy, sw, sh in strokes:
        if "mirror" in variant:
            sx = fw - sx - sw
        c.fill(fx + sx, fy + sy, fx + sx + sw - 1, fy + sy + sh - 1, ink)
    return c.done(is_grey(colour))


def photo(w, h, colour, variant=""):
    """Image optimisation: a small landscape photo, smooth ("on") or in coarse blocks."""
    c = Canvas(w, h)
    pw, ph = min(w, h * 3 // 2), h - 2
    x0, y0 = (w - pw) // 2, 1
    for y in range(ph):
        for x in range(pw):
            bx, by = (x, y) if variant == "on" else (x - x % 4, y - y % 4)
            t = by / max(ph - 1, 1)
            sky = tuple(int(255 + (v - 255) * (1 - t)) for v in colour)
            hill = ph * (0.6 + 0.15 * ((bx * 5 // max(pw, 1)) % 2))
            sun = (bx - pw * 0.7) ** 2 + (by - ph * 0.3) ** 2 <= (ph * 0.18) ** 2
            c.rows[y0 + y][x0 + x] = (60, 140, 60) if by > hill else (250, 200, 40) if sun else sky
    c.frame(x0, y0, x0 + pw - 1, y0 + ph - 1, BLACK)
    return c.done(is_grey(colour))


def smoothing(w, h, colour, variant=""):
    """Edge smoothing: a slanted edge filled in the colour, smooth ("on") or in steps."""
    c = Canvas(w, h)
    c.box(0, 0, w - 1, h - 1, WHITE)
    step = 1 if variant == "on" else 4
    for x in range(1, w - 1):
        bx = x - x % step
        edge = h - 2 - (h - 3) * bx / float(w)
        for y in range(1, h - 1):
            if y >= edge:
                c.rows[y][x] = colour
    if variant == "on":
        for x in range(1, w - 1):
            edge = h - 2 - (h - 3) * x / float(w)
            y = int(edge)
            if 1 <= y < h - 1 and c.rows[y][x] == WHITE:
                c.rows[y][x] = tuple((v + 255) // 2 for v in colour)
    return c.done()


def edge(w, h, colour, variant="portrait-left"):
    """A binding edge: a page ("portrait" or "landscape") with the edge it is bound on
    ("left", "right", "top" or "bottom") drawn as a band of the colour."""
    c = Canvas(w, h)
    kind, _, side = variant.partition("-")
    if kind == "landscape":
        ph = h * 2 // 3
        x0, y0, x1, y1 = 1, (h - ph) // 2, w - 2, (h - ph) // 2 + ph - 1
    else:
        x0, y0, x1, y1 = portrait_box(w, h)
    page(c, x0, y0, x1, y1, LIGHT, corner=False)
    b = max(2, min(x1 - x0, y1 - y0) // 6)
    band = {"left": (x0, y0, x0 + b, y1), "right": (x1 - b, y0, x1, y1),
            "top": (x0, y0, x1, y0 + b), "bottom": (x0, y1 - b, x1, y1)}[side or "left"]
    c.box(*band, colour)
    return c.done(is_grey(colour))


def check(w, h, colour, variant=""):
    """The option tree's states, each a check box over the same square, so that one mask fits
    them all: empty ("off", or no variant) in the colour's frame, ticked ("on"), "blocked" (a
    grey box crossed: another option excludes it), "unavailable" (a grey empty box), "fixed"
    (a grey ticked box: installed and not to be removed); "radio-on" and "radio-off" the
    round forms; "none" nothing; "mask" the square the images cover, black on white."""
    c = Canvas(w, h)
    s = min(w, h) - 1 if min(w, h) <= 16 else min(w, h) * 3 // 4
    x0, y0 = (w - s) // 2, (h - s) // 2
    x1, y1 = x0 + s - 1, y0 + s - 1
    if variant == "none":
        return c.done()
    if variant == "mask":
        c.fill(0, 0, w - 1, h - 1, WHITE)
        c.fill(x0, y0, x1, y1, BLACK)
        return c.done()
    if variant.startswith("radio"):
        r = s / 2.0
        c.disc((x0 + x1) / 2.0, (y0 + y1) / 2.0, r, WHITE, colour)
        c.ring((x0 + x1) / 2.0, (y0 + y1) / 2.0, r - 1, colour)
        if variant == "radio-on":
            c.disc((x0 + x1) / 2.0, (y0 + y1) / 2.0, r / 2.5, colour)
        return c.done()

    def tick(ink):
        thick = 2 if s < 20 else 3
        c.line(x0 + s * 0.22, y0 + s * 0.50, x0 + s * 0.42, y0 + s * 0.70, ink, thick)
        c.line(x0 + s * 0.42, y0 + s * 0.70, x0 + s * 0.78, y0 + s * 0.26, ink, thick)

    if variant in ("blocked", "unavailable", "fixed"):
        c.box(x0, y0, x1, y1, PALE, MID)
        if variant == "blocked":
            c.line(x0 + 3, y0 + 3, x1 - 3, y1 - 3, MID)
            c.line(x0 + 3, y1 - 3, x1 - 3, y0 + 3, MID)
        if variant == "fixed":
            tick(MID)
        return c.done()
    if s < 20:
        c.box(x0, y0, x1, y1, WHITE, colour)
        if variant == "on":
            tick(colour)
        return c.done()
    c.box(x0, y0, x1, y1, WHITE, colour)
    c.frame(x0 + 1, y0 + 1, x1 - 1, y1 - 1, colour)
    if variant == "on":
        c.fill(x0 + 3, y0 + 3, x1 - 3, y1 - 3, colour)
        c.line(x0 + s * 0.25, y0 + s * 0.5, x0 + s * 0.42, y0 + s * 0.7, WHITE, 2)
        c.line(x0 + s * 0.42, y0 + s * 0.7, x0 + s * 0.77, y0 + s * 0.28, WHITE, 2)
    return c.done()


def mailbox(w, h, colour, variant=""):
    """A box of the printer's job storage: an open tray with a page in it; "shared" adds two
    people, the box's users."""
    c = Canvas(w, h)
    top = h // 3
    page(c, w // 4, top - h // 6, w - 1 - w // 4, top + h // 4, DARK, corner=False)
    c.box(1, top + h // 6, w - 2, h - 2, colour)
    c.fill(w // 3, top + h // 6 + 2, w - 1 - w // 3, top + h // 6 + 3, BLACK)
    if variant == "shared":
        for cx in (w // 4, w * 3 // 4):
            c.disc(cx, h * 3 // 4 - h // 10, h / 10.0, PALE, BLACK)
            c.disc(cx, h - 3, h / 7.0, PALE, BLACK)
    return c.done()


def layout(w, h, colour, variant=""):
    """Page layout: a page with its margins dashed and the gutter shaded in the colour."""
    c = Canvas(w, h)
    pw = min(w - 2, (h - 2) * 4 // 3)
    x0, y0, x1, y1 = (w - pw) // 2, 1, (w - pw) // 2 + pw - 1, h - 2
    c.box(x0, y0, x1, y1, WHITE)
    m = max(3, (y1 - y0) // 8)
    c.fill(x0 + 1, y0 + 1, x0 + m, y1 - 1, tuple((v + 255) // 2 for v in colour))
    for x in range(x0 + m + 2, x1 - m, 2):
        c.put(x, y0 + m, MID)
        c.put(x, y1 - m, MID)
    for y in range(y0 + m, y1 - m, 2):
        c.put(x0 + m + 2, y, MID)
        c.put(x1 - m, y, MID)
    for y in range(y0 + m + 3, y1 - m - 1, 3):
        c.fill(x0 + m + 5, y, x1 - m - 3, y, colour)
    return c.done()


def greycard(w, h, colour, variant=""):
    """The black-and-white sample of the colour previews: a card of the grey (its middle the
    grey itself, the tone the adjustments move) over a ramp from black to white."""
    c = Canvas(w, h)
    c.fill(0, 0, w - 1, h - 1, colour)
    band = h * 3 // 4
    for x in range(1, w - 1):
        v = int(round(255.0 * (x - 1) / max(w - 3, 1)))
        c.fill(x, band, x, h - 2, (v, v, v))
    c.frame(0, 0, w - 1, h - 1, DARK)
    return c.done()


def picture(w, h, colour, variant=""):
    """A sample picture to look at: a photo, its frame a button's."""
    return photo(w, h, colour, "on")


# The corner of each barcode position, counter-clockwise from the bottom right (a quarter turn
# of the page adds 2), and the positions whose barcode runs along the page's width.
BARCODE_CORNERS = ["bottom-right", "top-right", "top-left", "bottom-left"]
BARCODE_ACROSS = (0, 3, 4, 7)


def barcode(w, h, colour, variant="portrait-0"):
    """A job's barcode: a page ("portrait" or "landscape", its text in the colour) with a
    barcode in the corner of the position (0-7), across the page or up it."""
    c = Canvas(w, h)
    kind, _, number = variant.partition("-")
    position = int(number or 0)
    if kind == "landscape":
        ph = min(h - 2, (w - 2) * 3 // 4)
        x0, y0, x1, y1 = 1, (h - ph) // 2, w - 2, (h - ph) // 2 + ph - 1
    else:
        x0, y0, x1, y1 = portrait_box(w, h)
    page(c, x0, y0, x1, y1, tuple((v + 255) // 2 for v in colour), corner=False)
    long_side, short_side = max(8, (x1 - x0) * 2 // 5), max(5, (x1 - x0) // 6)
    across = position in BARCODE_ACROSS
    bw, bh = (long_side, short_side) if across else (short_side, long_side)
    corner = BARCODE_CORNERS[position // 2]
    bx = x0 + 3 if corner.endswith("left") else x1 - 2 - bw
    by = y0 + 3 if corner.startswith("top") else y1 - 2 - bh
    c.fill(bx, by, bx + bw - 1, by + bh - 1, WHITE)
    for i in range(0, bw if across else bh, 2):
        thick = 1 + (i // 2) % 2
        if across:
            c.fill(bx + i, by, bx + min(i + thick - 1, bw - 1), by + bh - 1, BLACK)
        else:
            c.fill(bx, by + i, bx + bw - 1, by + min(i + thick - 1, bh - 1), BLACK)
    return c.done(is_grey(colour))



def wmtools(w, h, colour, variant=""):
    """The watermark preview's two tool buttons in one strip of 20 x 20 cells: the turning tool
    (a curved arrow) left, the moving tool (a cross of arrows) right; the top row as they look
    normally, the bottom row pressed (the current tool). Every pixel is drawn: the cells are
    copied as they are."""
    c = Canvas(w, h)
    for row in (0, 1):
        for col in (0, 1):
            x0, y0 = col * 20, row * 20
            c.box(x0, y0, x0 + 19, y0 + 19, WHITE if row else PALE, BLACK)
            ink = colour if row else DARK
            if row:
                c.frame(x0 + 1, y0 + 1, x0 + 18, y0 + 18, MID)
            if col == 0:
                for y in range(20):
                    for x in range(20):
                        d = ((x - 9.5) ** 2 + (y - 10.5) ** 2) ** 0.5
                        if 4.5 < d <= 6.0 and not (x > 10 and y < 10):
                            c.put(x0 + x, y0 + y, ink)
                c.triangle([(x0 + 10, y0 + 2), (x0 + 10, y0 + 8), (x0 + 14, y0 + 5)], ink)
            else:
                c.line(x0 + 10, y0 + 4, x0 + 10, y0 + 16, ink)
                c.line(x0 + 4, y0 + 10, x0 + 16, y0 + 10, ink)
                c.triangle([(x0 + 10, y0 + 2), (x0 + 7, y0 + 5), (x0 + 13, y0 + 5)], ink)
                c.triangle([(x0 + 10, y0 + 18), (x0 + 7, y0 + 15), (x0 + 13, y0 + 15)], ink)
                c.triangle([(x0 + 2, y0 + 10), (x0 + 5, y0 + 7), (x0 + 5, y0 + 13)], ink)
                c.triangle([(x0 + 18, y0 + 10), (x0 + 15, y0 + 7), (x0 + 15, y0 + 13)], ink)
    return c.done()


def wmoffsets(w, h, colour, variant=""):
    """The two offset icons beside the watermark dialog's offset boxes in 30 x 20 cells: the
    sideways offset (a double arrow across) on top, the upright offset (a double arrow up and
    down) below; the left column usable in the colour, the right column grey. The variant
    "rtl" points the sideways arrow's heavier head to the left, for right-to-left languages.
    The background (and so the bottom-right pixel) is left out."""
    c = Canvas(w, h)
    rtl = variant == "rtl"
    for col in (0, 1):
        ink = colour if col == 0 else (160, 160, 160)
        x0 = col * 30
        # Sideways: a page edge and a double arrow.
        c.fill(x0 + (27 if rtl else 2), 3, x0 + (28 if rtl else 3), 16, DARK if col == 0 else LIGHT)
        c.line(x0 + 6, 10, x0 + 24, 10, ink, 2)
        c.triangle([(x0 + 5, 10), (x0 + 10, 5), (x0 + 10, 15)], ink)
        c.triangle([(x0 + 25, 10), (x0 + 20, 5), (x0 + 20, 15)], ink)
        # Upright: a page edge and a double arrow.
        c.fill(x0 + 8, 21, x0 + 22, 22, DARK if col == 0 else LIGHT)
        c.line(x0 + 15, 25, x0 + 15, 36, ink, 2)
        c.triangle([(x0 + 15, 24), (x0 + 11, 28), (x0 + 19, 28)], ink)
        c.triangle([(x0 + 15, 37), (x0 + 11, 33), (x0 + 19, 33)], ink)
    c.rows[h - 1][w - 1] = None
    return c.done()


def arrow(w, h, colour, variant="up"):
    """A thick arrow pointing "up", "down", "left" or "right", centred (the icon-bar editor's
    picture buttons); drawn in grey it is the button that cannot be used."""
    c = Canvas(w, h)
    cx, cy = (w - 1) / 2.0, (h - 1) / 2.0
    if variant in ("up", "down"):
        head = 0 if variant == "up" else h - 1
        base = cy - 1 if variant == "up" else cy + 1
        c.triangle([(cx, head), (cx - h / 2.0, base), (cx + h / 2.0, base)], colour)
        c.fill(cx - 1.5, min(base, h - 1 - head), cx + 1.5, max(base, h - 1 - head), colour)
    else:
        head = 0 if variant == "left" else w - 1
        base = cx - 3 if variant == "left" else cx + 3
        c.triangle([(head, cy), (base, cy - h / 2.0), (base, cy + h / 2.0)], colour)
        c.fill(min(base, w - 1 - head), cy - 1.5, max(base, w - 1 - head), cy + 1.5, colour)
    return c.done()

def contrast(w, h, colour, variant=""):
    """A text contrast level (variant 1-9): a large A on a key-coloured background, its ink
    the colour darkened a little at level 1 and much at level 9 (black: light grey to black),
    so the letter reads on every shade of the colour."""
    c = Canvas(w, h)
    level = min(9, max(1, int(variant))) if variant.isdigit() else 5
    step = (level - 1) / 8.0
    if is_grey(colour):
        grey = int(round(200 * (1 - step)))
        ink = (grey, grey, grey)
    else:
        ink = tuple(int(round(v * (0.85 - 0.7 * step))) for v in colour)
    # The background is a key colour no ink of the three colours takes (the list draws the
    # picture with its top-left colour transparent).
    c.fill(0, 0, w - 1, h - 1, (0, 255, 0))
    glyph = GLYPHS["A"]
    left, top = (w - 10) // 2, (h - 14) // 2
    for y, line in enumerate(glyph):
        for x, cell in enumerate(line):
            if cell == "#":
                c.fill(left + 2 * x, top + 2 * y, left + 2 * x + 1, top + 2 * y + 1, ink)
    return c.done()


ICONS = {
    "printer": printer, "sheet": sheet, "staple": staple, "punch": punch, "offset": offset,
    "duplex": duplex, "binding": binding, "fold": fold, "nup": nup, "booklet": booklet,
    "poster": poster, "scaling": scaling, "watermark": mark, "colours": colours, "dots": dots,
    "badge": badge, "document": document, "storage": storage, "tray": tray, "toner": toner,
    "letter": letter, "photo": photo, "smoothing": smoothing, "edge": edge, "check": check,
    "mailbox": mailbox, "layout": layout, "picture": picture, "greycard": greycard,
    "barcode": barcode, "wmtools": wmtools, "wmoffsets": wmoffsets, "arrow": arrow,
    "contrast": contrast,
}
