#!/usr/bin/env python3
"""Corrects the LV2 description the framework writes (juce_lv2_helper), in place.

Run by the build after the framework's helper has written manifest.ttl and dsp.ttl
into the bundle (cmake/VuruPlugin.cmake):

- dsp.ttl: the framework gives each choice's and switch's scale points as normalised
  values (0, 0.333, 0.667, 1) while the parameter's range, and every value a host
  sends, is in the parameter's own units: the item index. A host that offers the
  scale points as a menu would send the wrong item ("Tube" would set item 1, "Hard").
  Each scale point is written as its item's value: minimum + k.
- manifest.ttl: the framework lists one preset per program; the instrument has one
  unnamed program that sets nothing, so the manifest lists no preset.

Anything that does not look as the framework writes it stops the build: a rewrite
of a text we do not understand could only be wrong.

    lv2-description.py BUNDLE_FOLDER
"""

import math
import os
import re
import sys

SCALE_POINT_VALUE = re.compile(r"(\trdf:value )(\S+)( ;\n)")


def fail(message):
    sys.exit(f"lv2-description: {message}")


def number(block, predicate):
    found = re.findall(rf"\t{predicate} (\S+)", block)
    if len(found) != 1:
        fail(f"{len(found)} values of {predicate} in:\n{block}")
    return float(found[0])


def item_values(block):
    """The block with its scale points in the parameter's units, and their count."""
    minimum, maximum = number(block, "lv2:minimum"), number(block, "lv2:maximum")
    values = SCALE_POINT_VALUE.findall(block)
    count = len(values)

    # Choices and switches: one unit between neighbouring items, from a whole number.
    if count < 2 or minimum != math.floor(minimum) or maximum - minimum != count - 1:
        fail(f"scale points that are not one item per unit ({count} points, {minimum} … {maximum}):\n{block}")

    for k, (_, text, _) in enumerate(values):
        written = float(text)
        if abs(written - k / (count - 1)) > 1e-5 and written != minimum + k:
            fail(f"scale point {k} is {text}, neither its normalised value nor its item:\n{block}")

    # Whole numbers, written as the framework writes them ("3").
    points = iter(range(count))
    return SCALE_POINT_VALUE.sub(lambda m: f"{m.group(1)}{int(minimum) + next(points)}{m.group(3)}", block), count


def fix_description(path):
    with open(path, encoding="utf-8") as f:
        blocks = f.read().split("\n\n")

    fixed = 0
    for i, block in enumerate(blocks):
        if "\ta lv2:Parameter ;" in block and "lv2:scalePoint" in block:
            blocks[i], _ = item_values(block)
            fixed += 1

    if fixed == 0:
        fail(f"no parameter with scale points in {path}")

    with open(path, "w", encoding="utf-8") as f:
        f.write("\n\n".join(blocks))
    return fixed


def remove_program_presets(path, uri):
    with open(path, encoding="utf-8") as f:
        blocks = f.read().split("\n\n")

    kept, removed = [], 0
    for block in blocks:
        if "\ta pset:Preset ;" in block:
            # Only the framework's program presets: a program number and nothing else.
            if not re.search(rf"\tstate:state \[ <{re.escape(uri)}:Program> \"\d+\"\^\^xsd:int ; \] \.$", block):
                fail(f"a preset that is not one of the framework's program presets:\n{block}")
            removed += 1
        else:
            kept.append(block)

    with open(path, "w", encoding="utf-8") as f:
        f.write("\n\n".join(kept))
    return removed


def main():
    if len(sys.argv) != 2:
        fail("usage: lv2-description.py BUNDLE_FOLDER")

    bundle = sys.argv[1]
    manifest, description = os.path.join(bundle, "manifest.ttl"), os.path.join(bundle, "dsp.ttl")

    with open(manifest, encoding="utf-8") as f:
        plugin = re.search(r"^<([^>]+)>\n\ta lv2:Plugin ;", f.read(), re.M)
    if plugin is None:
        fail(f"no plug-in in {manifest}")

    fixed = fix_description(description)
    removed = remove_program_presets(manifest, plugin.group(1))
    print(f"lv2-description: {fixed} parameters' scale points in their own units, {removed} program preset(s) removed")


if __name__ == "__main__":
    main()
