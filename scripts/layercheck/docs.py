"""The layer diagram of docs/architecture.md, drawn from the table."""
import os

from layercheck.table import TABLE

DOCS = "docs/architecture.md"
DOCS_BEGIN = ("<!-- The layer diagram is drawn from cmake/layers.txt by scripts/layering.py "
              "--write-docs. -->")
DOCS_END = "<!-- End of the layer diagram. -->"


def wrap(text, first, rest, width):
    """`text` in lines of at most `width` characters, the first led by `first`, others by `rest`."""
    lines, current = [], first
    for word in text.split(" "):
        if current.strip() and len(current) + 1 + len(word) > width:
            lines.append(current.rstrip())
            current = rest + word
        else:
            current += ("" if current == first or current == rest else " ") + word
    lines.append(current.rstrip())
    return lines


def diagram(table):
    """The layers as a box per layer, the top one first, as docs/architecture.md shows them."""
    width = 80  # inside the box, less its margins
    rule = "  +" + "-" * (width + 4) + "+"
    rows = [rule]
    for name, folders in reversed(table.layers):
        label = f"{name}:  "
        lines = []
        if any(table.what.get(f) for f in folders):
            pad = max(len(f) for f in folders) + 1
            for k, f in enumerate(folders):
                lead = (label if k == 0 else " " * len(label)) + (f + "/").ljust(pad)
                what = f"  ({table.what[f]})" if table.what.get(f) else ""
                lines += wrap(what.strip(), lead + "  " if what else lead, " " * (len(lead) + 3),
                              width)
        else:
            lines += wrap("   ".join(f + "/" for f in folders), label, " " * len(label), width)
        rows += ["  |  " + line.ljust(width) + "  |" for line in lines]
        rows.append(rule)
    return "\n".join(["```"] + rows + ["```"])


def docs_block(root):
    path = os.path.join(root, DOCS)
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError:
        return None, None, None
    a = text.find(DOCS_BEGIN)
    b = text.find(DOCS_END)
    if a < 0 or b < a:
        return text, None, None
    return text, a + len(DOCS_BEGIN), b


def check_docs(root, table, faults):
    """Whether the diagram in the docs is the table's; a missing docs file is no fault."""
    text, a, b = docs_block(root)
    if text is None:
        return
    if a is None:
        faults.append(f"{DOCS}: has no layer diagram between the lines '{DOCS_BEGIN}' and "
                      f"'{DOCS_END}'")
    elif text[a:b] != "\n" + diagram(table) + "\n":
        faults.append(f"{DOCS}: the layer diagram differs from {TABLE}; redraw it with "
                      f"scripts/layering.py . --write-docs")


def write_docs(root, table):
    """Redraws the diagram in the docs; false, with the reason printed, where it cannot."""
    text, a, b = docs_block(root)
    if a is None:
        print(f"{DOCS}: has no diagram between the lines '{DOCS_BEGIN}' and '{DOCS_END}'")
        return False
    with open(os.path.join(root, DOCS), "w", encoding="utf-8") as f:
        f.write(text[:a] + "\n" + diagram(table) + "\n" + text[b:])
    print(f"{DOCS}: the layer diagram is drawn from {TABLE}")
    return True
