#!/usr/bin/python3
"""Draws Velmora's five window pictures and the master of its icon.

Needs Debian's python3-pil, fonts-dejavu-core and fonts-urw-base35. Run it with /usr/bin/python3,
since Debian's Python modules are not seen by another Python that may come first on PATH.

    make_pictures.py [--pictures DIR] [--scale K] [--icons DIR] [--icon-sizes N ...]

--pictures writes VelmoraTitle.png, compute.png, info.png, clear.png and VelmoraTitle2.png into
DIR, by default (with neither option) into this repository's resources/pictures. Each is drawn at
twice the size of the canvas that shows it (PICTURE_SCALE), so that up to 200 % every device pixel
has a pixel of its own; the program scales it down smoothly at 100 %. --scale K draws them at K
times instead (the web version's site serves them at 1 and 2). --icons writes icon-N.png (RGBA)
for N in 16, 32, 48, 64, 128 and 256, or the --icon-sizes given; tools/make_icons.sh packs those. The
output depends on nothing but this script, the fonts and Pillow, so the committed files can be
regenerated at any time.
"""

import argparse
import math
import random
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw, ImageFont

DEJAVU = Path("/usr/share/fonts/truetype/dejavu")
URW = Path("/usr/share/fonts/opentype/urw-base35")
TITLE_FONT = URW / "P052-Bold.otf"
SANS = DEJAVU / "DejaVuSans.ttf"
SANS_BOLD = DEJAVU / "DejaVuSans-Bold.ttf"

WHITE = (255, 255, 255)
NAVY = (0, 0, 128)  # the colour of the windows' captions
NAVY_TOP = (40, 58, 168)
NAVY_DEEP = (0, 0, 92)
SLATE = (84, 92, 140)
MIST = (182, 192, 226)

# Everything but text is drawn this many times larger and scaled down, which gives smooth edges.
SS = 4
# The pictures' pixels per pixel of the canvas that shows them.
PICTURE_SCALE = 2


def font(path, size):
    return ImageFont.truetype(str(path), size)


def downsample(img, size):
    return img.resize(size, Image.LANCZOS)


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def vertical_gradient(size, top, bottom):
    img = Image.new("RGB", size)
    draw = ImageDraw.Draw(img)
    for y in range(size[1]):
        draw.line([(0, y), (size[0], y)], fill=lerp(top, bottom, y / max(1, size[1] - 1)))
    return img


def cloud_dots(a, b, angle, step, seed):
    """Dot centres on a slightly jittered hexagonal grid inside an ellipse.

    The ellipse has semi-axes a and b and its long axis rises at angle (radians); the centres are
    relative to the ellipse's centre, y pointing down as on the screen.
    """
    rng = random.Random(seed)
    cos_t, sin_t = math.cos(angle), math.sin(angle)
    count = int(a / step) + 2
    dots = []
    for row in range(-count, count + 1):
        for col in range(-count, count + 1):
            u = (col + (row % 2) * 0.5) * step + rng.uniform(-0.18, 0.18) * step
            v = row * step * 0.87 + rng.uniform(-0.18, 0.18) * step
            if (u / a) ** 2 + (v / b) ** 2 <= 1:
                dots.append((u * cos_t - v * sin_t, -(u * sin_t + v * cos_t)))
    return dots


def draw_cloud(draw, centre, a, b, angle, step, band, inside, outside, seed):
    """The correlation cloud: dots within the restricted band in one colour, the rest in another."""
    cx, cy = centre
    r = step * 0.3
    for dx, dy in cloud_dots(a, b, angle, step, seed):
        colour = inside if abs(dx) <= band else outside
        draw.ellipse([cx + dx - r, cy + dy - r, cx + dx + r, cy + dy + r], fill=colour)


def icon_master(size):
    """The program's icon: a correlation cloud on a navy tile, its restricted band in white.

    From 48 pixels up the cloud is drawn as dots, as in the splash picture; smaller icons show it
    as a filled ellipse, since single dots do not survive at that size.
    """
    big = size * SS * (2 if size <= 32 else 1)
    img = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    margin = 0 if size <= 16 else big * 0.04
    tile = vertical_gradient((big, big), NAVY_TOP, NAVY_DEEP).convert("RGBA")
    mask = Image.new("L", (big, big), 0)
    ImageDraw.Draw(mask).rounded_rectangle(
        [margin, margin, big - 1 - margin, big - 1 - margin], radius=big * 0.2, fill=255)
    img.paste(tile, (0, 0), mask)

    c = big / 2
    band = big * (0.1 if size <= 32 else 0.085)
    layer = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(layer)
    if size >= 48:
        draw.rectangle([c - band, big * 0.12, c + band, big * 0.88], fill=(255, 255, 255, 36))
        draw_cloud(draw, (c, c), big * 0.4, big * 0.17, math.pi / 4,
                   big / (13 if size >= 128 else 9), band, (255, 255, 255, 255), MIST + (200,), 5)
    else:
        a, b = big * 0.38, big * 0.17
        ring = []
        for i in range(180):
            t = 2 * math.pi * i / 180
            ex, ey = a * math.cos(t), b * math.sin(t)
            ring.append((c + (ex - ey) / math.sqrt(2), c - (ex + ey) / math.sqrt(2)))
        draw.polygon(ring, fill=MIST + (150,))
        clip = Image.new("L", (big, big), 0)
        ImageDraw.Draw(clip).polygon(ring, fill=255)
        strip = Image.new("L", (big, big), 0)
        ImageDraw.Draw(strip).rectangle([c - band, 0, c + band, big], fill=255)
        layer.paste((255, 255, 255, 255), (0, 0), ImageChops.multiply(clip, strip))
    img.alpha_composite(layer)
    return img.resize((size, size), Image.LANCZOS)


def text_width(fnt, text):
    left, _, right, _ = fnt.getbbox(text)
    return right - left


def draw_title(path, k):
    """493 x 85 canvas pixels, each k x k picture pixels; the window lays a one-line credit over
    rows 65 to 84, so they stay white."""
    size = (493 * k, 85 * k)
    img = Image.new("RGB", size, WHITE)
    mark = icon_master(54 * k)
    title_font = font(TITLE_FONT, 46 * k)
    sub_font = font(SANS, 12 * k)
    title = "Velmora"
    subtitle = "CORRECTION FOR RESTRICTION OF RANGE"
    spacing = 1.6 * k
    sub_w = sum(text_width(sub_font, ch) for ch in subtitle) + spacing * (len(subtitle) - 1)
    text_w = max(text_width(title_font, title), sub_w)
    gap = 14 * k
    left = round((size[0] - (mark.width + gap + text_w)) / 2)
    img.paste(mark, (left, 6 * k), mark)
    draw = ImageDraw.Draw(img)
    tx = left + mark.width + gap
    draw.text((tx, 3 * k), title, font=title_font, fill=NAVY)
    x = tx
    for ch in subtitle:
        draw.text((x, 48 * k), ch, font=sub_font, fill=SLATE)
        x += text_width(sub_font, ch) + spacing
    img.save(path, optimize=True)


def draw_button(path, size, label, glyph, k):
    """A picture-button: the same 120 x 38 body on every button, aligned at the top; in canvas
    pixels, each k x k picture pixels."""
    w, body_h = size[0], 38
    u = SS * k  # drawing pixels per canvas pixel
    big = (size[0] * u, size[1] * u)
    img = Image.new("RGBA", big, WHITE + (255,))
    body = [u * 1, u * 0.5, u * (w - 1) - 1, u * (body_h - 0.5) - 1]
    shadow = Image.new("L", big, 0)
    ImageDraw.Draw(shadow).rounded_rectangle(
        [body[0], body[1] + u * 1.5, body[2], body[3] + u * 1.5], radius=u * 9, fill=60)
    img.paste((0, 0, 60, 255), (0, 0), shadow)
    face = vertical_gradient((w * u, body_h * u), NAVY_TOP, NAVY_DEEP).convert("RGBA")
    mask = Image.new("L", big, 0)
    ImageDraw.Draw(mask).rounded_rectangle(body, radius=u * 9, fill=255)
    img.paste(face, (0, 0), mask.crop((0, 0) + face.size))
    draw = ImageDraw.Draw(img)
    draw.rounded_rectangle(body, radius=u * 9, outline=NAVY_DEEP + (255,), width=u)
    # A thin highlight under the top edge, as on a raised key.
    draw.line([body[0] + u * 8, body[1] + u * 1.5, body[2] - u * 8, body[1] + u * 1.5],
              fill=(255, 255, 255, 60), width=u)

    # The glyph sits in a white ring on the left.
    gx, gy, gr = u * 21, u * body_h / 2, u * 9.5
    ring_width = round(u * 1.6)
    draw.ellipse([gx - gr, gy - gr, gx + gr, gy + gr], outline=WHITE + (255,), width=ring_width)
    glyph(draw, gx, gy, gr, u)
    img = downsample(img, (size[0] * k, size[1] * k))

    draw = ImageDraw.Draw(img)
    label_font = font(SANS_BOLD, 15 * k)
    left, top, right, bottom = label_font.getbbox(label)
    area_left, area_right = 32 * k, (w - 4) * k
    x = area_left + (area_right - area_left - (right - left)) / 2 - left
    y = (body_h * k - (bottom - top)) / 2 - top
    draw.text((x, y + k), label, font=label_font, fill=NAVY_DEEP + (255,))
    draw.text((x, y), label, font=label_font, fill=WHITE + (255,))
    img.convert("RGB").save(path, optimize=True)


def glyph_equals(draw, x, y, r, u):
    w = u * 2
    for dy in (-0.28, 0.28):
        draw.line([x - r * 0.48, y + dy * r, x + r * 0.48, y + dy * r], fill=WHITE, width=w)


def glyph_question(draw, x, y, r, u):
    w = u * 2
    draw.arc([x - r * 0.38, y - r * 0.62, x + r * 0.38, y + r * 0.08], 200, 420, fill=WHITE,
             width=w)
    draw.line([x + r * 0.02, y + r * 0.05, x, y + r * 0.25], fill=WHITE, width=w)
    d = u * 1.3
    draw.ellipse([x - d, y + r * 0.52 - d, x + d, y + r * 0.52 + d], fill=WHITE)


def glyph_cross(draw, x, y, r, u):
    w = u * 2
    k = r * 0.4
    draw.line([x - k, y - k, x + k, y + k], fill=WHITE, width=w)
    draw.line([x - k, y + k, x + k, y - k], fill=WHITE, width=w)


def draw_splash(path, k):
    """296 x 183 canvas pixels, each k x k picture pixels: the title over a correlation cloud
    whose middle band is the restricted range."""
    size = (296 * k, 183 * k)
    img = Image.new("RGB", size, WHITE)
    draw = ImageDraw.Draw(img)
    title_font = font(TITLE_FONT, 50 * k)
    sub_font = font(SANS, 11 * k)
    title = "Velmora"
    left, top, right, _ = title_font.getbbox(title)
    draw.text(((size[0] - (right - left)) / 2 - left, 10 * k - top), title, font=title_font,
              fill=NAVY)
    subtitle = "CORRECTION FOR RESTRICTION OF RANGE"
    spacing = 1.2 * k
    sub_w = sum(text_width(sub_font, ch) for ch in subtitle) + spacing * (len(subtitle) - 1)
    x = (size[0] - sub_w) / 2
    for ch in subtitle:
        draw.text((x, 66 * k), ch, font=sub_font, fill=SLATE)
        x += text_width(sub_font, ch) + spacing
    # The cloud, then under it the predictor's two ranges: the sample's (s) inside the
    # population's (S).
    area = (276, 88)
    u = SS * k  # drawing pixels per canvas pixel
    w, h = area[0] * u, area[1] * u
    a, b, angle = u * 112, u * 26, math.radians(18)
    half_width = math.hypot(a * math.cos(angle), b * math.sin(angle))
    band = u * 20
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    cloud = ImageDraw.Draw(layer)
    cloud.rectangle([w / 2 - band, 0, w / 2 + band, h - u * 8], fill=NAVY + (20,))
    draw_cloud(cloud, (w / 2, (h - u * 8) / 2), a, b, angle, u * 8.5, band, NAVY + (255,),
               MIST + (255,), 3)
    axis_y = h - u * 3
    cloud.line([w / 2 - half_width, axis_y, w / 2 + half_width, axis_y], fill=MIST + (255,),
               width=u * 3)
    cloud.line([w / 2 - band, axis_y, w / 2 + band, axis_y], fill=NAVY + (255,), width=u * 3)
    for x, colour in ((w / 2 - half_width, MIST), (w / 2 + half_width, MIST),
                      (w / 2 - band, NAVY), (w / 2 + band, NAVY)):
        cloud.line([x, axis_y - u * 3, x, axis_y + u * 2], fill=colour + (255,), width=u)
    layer = downsample(layer, (area[0] * k, area[1] * k))
    img.paste(layer, (10 * k, 88 * k), layer)
    img.save(path, optimize=True)


def main():
    here = Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pictures", type=Path)
    parser.add_argument("--scale", type=int, default=PICTURE_SCALE)
    parser.add_argument("--icons", type=Path)
    parser.add_argument("--icon-sizes", type=int, nargs="+", default=[16, 32, 48, 64, 128, 256])
    args = parser.parse_args()
    if args.pictures is None and args.icons is None:
        args.pictures = here.parent / "resources" / "pictures"

    if args.pictures:
        out = args.pictures
        out.mkdir(parents=True, exist_ok=True)
        k = args.scale
        draw_title(out / "VelmoraTitle.png", k)
        draw_button(out / "compute.png", (120, 40), "Compute", glyph_equals, k)
        draw_button(out / "info.png", (120, 48), "Help", glyph_question, k)
        draw_button(out / "clear.png", (120, 48), "Clear", glyph_cross, k)
        draw_splash(out / "VelmoraTitle2.png", k)

    if args.icons:
        args.icons.mkdir(parents=True, exist_ok=True)
        for n in args.icon_sizes:
            icon_master(n).save(args.icons / f"icon-{n}.png", optimize=True)


if __name__ == "__main__":
    main()
