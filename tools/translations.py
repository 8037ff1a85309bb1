#!/usr/bin/env python3
"""The programs' catalogue of translations, from the marks in the code to what they carry.

  translations.py template ROOT OUT.pot   the template: every text that app/ or platform/
                                          marks with Tr("...") or Msg("..."), by xgettext, each
                                          text with a placeholder flagged python-brace-format,
                                          so that msgfmt --check finds a translation that lost
                                          one
  translations.py compile PO OUT.cc       PO's translations as C++ (app/common/catalogue.h),
                                          after msgfmt --check; refuses a translation whose
                                          placeholders are not its text's
  translations.py check ROOT PO           every text the code marks has a translation in PO,
                                          not fuzzy, with the same placeholders, and PO
                                          translates nothing the code no longer marks

Placeholders are "{0}" to "{9}" (app/common/translation.h). Needs xgettext, msgen and msgfmt
(Debian's gettext).
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

PLACEHOLDER = re.compile(r"\{[0-9]\}")
BRACE = re.compile(r"[{}]")


def placeholders(text):
    """The set of placeholders in `text`, or None when one of its braces is no placeholder."""
    found = set(PLACEHOLDER.findall(text))
    if len(BRACE.findall(PLACEHOLDER.sub("", text))) > 0:
        return None
    return found


def marked_sources(root):
    sources = []
    for top in ("app", "platform"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if name.endswith((".h", ".cc")):
                    sources.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(sources)


def flag_formats(pot):
    """Flags each text with a placeholder python-brace-format, and leaves no-c-format only on
    a text with a "%", which xgettext would otherwise take for a C format."""
    entries = pot.split("\n\n")
    for i, entry in enumerate(entries):
        lines = entry.split("\n")
        if 'msgid ""' in lines and lines.index('msgid ""') + 1 < len(lines) and \
                lines[lines.index('msgid ""') + 1] == 'msgstr ""':
            # The header: without the time it was made, so that a merge changes po/ru.po
            # only where a text changed.
            entries[i] = "\n".join(l for l in lines if not l.startswith('"POT-Creation-Date:'))
            continue
        lines = [line for line in lines if not line.startswith("#,")]
        start = next((n for n, line in enumerate(lines) if line.startswith("msgid ")), None)
        if start is None:
            continue
        end = next(n for n, line in enumerate(lines) if line.startswith("msgstr"))
        text = "".join(lines[start:end])
        flags = ["no-c-format"] if "%" in text else []
        if PLACEHOLDER.search(text):
            flags.append("python-brace-format")
        if flags:
            lines.insert(start, "#, " + ", ".join(flags))
        entries[i] = "\n".join(lines)
    return "\n\n".join(entries)


def make_template(root, out):
    subprocess.run(
        ["xgettext", "--language=C++", "--from-code=UTF-8", "--keyword", "--keyword=Tr:1",
         "--keyword=Msg:1", "--flag=Tr:1:no-c-format", "--flag=Msg:1:no-c-format",
         "--add-location=file", "--sort-by-file", "--package-name=orvinta",
         "--output=" + os.path.abspath(out)] + marked_sources(root),
        cwd=root, check=True)
    with open(out, encoding="utf-8") as f:
        pot = f.read()
    with open(out, "w", encoding="utf-8") as f:
        f.write(flag_formats(pot))


def read_mo(data):
    """The texts and translations of a compiled catalogue, without its header."""
    magic = struct.unpack_from("<I", data)[0]
    order = "<" if magic == 0x950412DE else ">"
    _, count, originals, translations = struct.unpack_from(order + "4I", data, 4)

    def string(table, i):
        length, offset = struct.unpack_from(order + "2I", data, table + 8 * i)
        return data[offset:offset + length].decode("utf-8")

    catalogue = {}
    for i in range(count):
        english = string(originals, i)
        if english:
            catalogue[english] = string(translations, i)
    return catalogue


def compiled(po):
    """`po`'s translations, as msgfmt keeps them (no fuzzy and no empty ones)."""
    result = subprocess.run(["msgfmt", "--check", "--output-file=-", po], capture_output=True)
    if result.returncode != 0:
        sys.exit(result.stderr.decode("utf-8", "replace") + f"{po}: msgfmt --check refuses it")
    return read_mo(result.stdout)


def marked_texts(root):
    """Every text the code marks."""
    with tempfile.TemporaryDirectory() as scratch:
        pot = os.path.join(scratch, "orvinta.pot")
        english = os.path.join(scratch, "en.po")
        make_template(root, pot)
        subprocess.run(["msgen", "--output-file=" + english, pot], check=True)
        return compiled(english).keys()


def shown(text):
    return '"' + text.replace("\\", "\\\\").replace("\n", "\\n").replace('"', '\\"') + '"'


def placeholder_faults(po, catalogue):
    faults = []
    for english, translated in sorted(catalogue.items()):
        want, got = placeholders(english), placeholders(translated)
        if want != got:
            named = "braces that are no placeholder" if got is None else (
                "placeholders " + " ".join(sorted(got)) if got else "no placeholder")
            faults.append(f"{po}: the translation of {shown(english)} has {named}, not "
                          + (" ".join(sorted(want)) if want else "none"))
    return faults


def cpp_literal(text):
    out = []
    for byte in text.encode("utf-8"):
        if byte in (0x22, 0x5C):
            out.append("\\" + chr(byte))
        elif 0x20 <= byte < 0x7F:
            out.append(chr(byte))
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def compile_catalogue(po, out):
    catalogue = compiled(po)
    faults = placeholder_faults(po, catalogue)
    if faults:
        sys.exit("\n".join(faults))
    rows = [f"    {{{cpp_literal(english)},\n     {cpp_literal(translated)}}},"
            for english, translated in sorted(catalogue.items(), key=lambda e: e[0].encode())]
    with open(out, "w", encoding="ascii") as f:
        f.write(f"// Made from {os.path.basename(po)} by tools/translations.py; not to be edited.\n"
                '#include "app/common/catalogue.h"\n\n'
                "namespace orvinta {\nnamespace {\n\n"
                "constexpr CatalogueEntry kEntries[] = {\n" + "\n".join(rows) + "\n};\n\n"
                "}  // namespace\n\n"
                "constinit const std::span<const CatalogueEntry> kRussianCatalogue = kEntries;\n\n"
                "}  // namespace orvinta\n")


def check(root, po):
    catalogue = compiled(po)
    texts = marked_texts(root)
    faults = [f"{po}: no translation of {shown(english)}"
              for english in sorted(texts) if english not in catalogue]
    faults += [f"{po}: translates {shown(english)}, which the code no longer marks"
               for english in sorted(catalogue) if english not in texts]
    faults += placeholder_faults(po, catalogue)
    if faults:
        sys.exit("\n".join(faults))
    print(f"{po}: every one of the {len(texts)} texts the code marks is translated")


def main(argv):
    if len(argv) == 4 and argv[1] == "template":
        make_template(argv[2], argv[3])
    elif len(argv) == 4 and argv[1] == "compile":
        compile_catalogue(argv[2], argv[3])
    elif len(argv) == 4 and argv[1] == "check":
        check(argv[2], argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
