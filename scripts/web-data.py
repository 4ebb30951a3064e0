#!/usr/bin/env python3
"""Packs the browser build's copy of the data folder (pictures already baked) for the download:
JSON without its layout whitespace, the baked PNG pictures reduced to a palette where that
looks the same (pngquant at high quality; otherwise recompressed losslessly by optipng), and
the sounds as 4-bit IMA ADPCM WAV, which the game's WAV loader decodes as it reads them.
Changes DATA_DIR in place; used by scripts/web.

  scripts/web-data.py DATA_DIR [--jobs N]"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys


def run(args):
    return subprocess.run(args, capture_output=True, text=True)


def compact_json(path):
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    with open(path + ".new", "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, separators=(",", ":"))
    os.replace(path + ".new", path)


def compact_png(path):
    # pngquant stops with 99 when a palette cannot reach the quality asked for; such a picture
    # keeps all its colours and is only recompressed.
    q = run(["pngquant", "--quality=85-100", "--speed", "1", "--strip", "--skip-if-larger",
             "--force", "--output", path + ".new", path])
    if q.returncode == 0 and os.path.exists(path + ".new"):
        os.replace(path + ".new", path)
        return
    if os.path.exists(path + ".new"):
        os.remove(path + ".new")
    if q.returncode not in (98, 99):
        raise RuntimeError(f"pngquant failed on {path}: {q.stderr.strip()}")
    o = run(["optipng", "-quiet", "-o2", "-strip", "all", path])
    if o.returncode != 0:
        raise RuntimeError(f"optipng failed on {path}: {o.stderr.strip()}")


def is_ima_adpcm(path):
    # The format tag of the fmt chunk, which tools/sfx writes first: 0x11 is IMA ADPCM.
    with open(path, "rb") as f:
        head = f.read(22)
    return len(head) == 22 and head[12:16] == b"fmt " and head[20:22] == b"\x11\x00"


def compact_wav(path):
    # A file already in IMA ADPCM (the music loop) is left as it is: coded again, sox would pad
    # its last block with silence, and the loop would gap at its seam.
    if is_ima_adpcm(path):
        return
    s = run(["sox", path, "-e", "ima-adpcm", path + ".new.wav"])
    if s.returncode != 0:
        raise RuntimeError(f"sox failed on {path}: {s.stderr.strip()}")
    os.replace(path + ".new.wav", path)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("data")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()
    if not os.path.isdir(args.data):
        print(f"web-data: the data folder {args.data} does not exist", file=sys.stderr)
        return 2
    for tool in ("pngquant", "optipng", "sox"):
        if not shutil.which(tool):
            print(f"web-data: {tool} is missing (scripts/web installs it)", file=sys.stderr)
            return 1
    work = []
    for root, dirs, files in os.walk(args.data):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            if name.endswith(".json"):
                work.append((compact_json, path))
            elif name.endswith(".png"):
                work.append((compact_png, path))
            elif name.endswith(".wav"):
                work.append((compact_wav, path))
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = {pool.submit(fn, path): path for fn, path in work}
        for future in concurrent.futures.as_completed(futures):
            try:
                future.result()
            except (OSError, ValueError, RuntimeError) as e:
                print(f"web-data: {futures[future]}: {e}", file=sys.stderr)
                failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
