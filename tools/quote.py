#!/usr/bin/env python3
"""Print a C++ u"" literal for a quoted text, taken byte for byte from a reference file.

Usage: quote.py FILE TEXT-PREFIX  -> every distinct double-quoted text in FILE starting with the prefix.
Keeps texts exact (look-alike letters, double spaces) instead of retyping them.
"""
import re, sys
src = open(sys.argv[1], encoding="utf-8").read()
seen = []
for m in re.finditer(r'"([^"\n]*)"', src):
    t = m.group(1)
    if t.startswith(sys.argv[2]) and t not in seen:
        seen.append(t)
for t in seen:
    print('u"' + t.replace('\\', '\\\\') + '"')
