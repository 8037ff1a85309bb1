#!/usr/bin/env python3
"""The catalogue's tools (tools/translations.py) on the marks of tests/po/fixture: the check
passes a whole catalogue and names each fault of one that is not; compiling refuses a
translation that lost a placeholder.

  translations_test.py TOOL FIXTURE
"""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL, FIXTURE = sys.argv[1], sys.argv[2]

HEADER = '''msgid ""
msgstr ""
"Project-Id-Version: orvinta\\n"
"PO-Revision-Date: 2026-01-01 00:00+0000\\n"
"Last-Translator: Orvinta team\\n"
"Language-Team: Russian\\n"
"Language: ru\\n"
"MIME-Version: 1.0\\n"
"Content-Type: text/plain; charset=UTF-8\\n"
"Content-Transfer-Encoding: 8bit\\n"
'''
HELP = '''
msgid "Prints this help and ends."
msgstr "Выводит эту справку и завершается."
'''
MISSING = '''
#, python-brace-format
msgid "the folder {0} given for drive {1} does not exist"
msgstr "Путь {0}, указанный для диска {1}, не существует."
'''


def run(*args, po_text):
    with tempfile.TemporaryDirectory() as scratch:
        po = os.path.join(scratch, "ru.po")
        with open(po, "w", encoding="utf-8") as f:
            f.write(po_text)
        out = os.path.join(scratch, "catalogue.cc")
        args = [a.replace("PO", po).replace("OUT", out) for a in args]
        done = subprocess.run([sys.executable, TOOL] + args, capture_output=True, text=True)
        written = None
        if os.path.exists(out):
            with open(out, encoding="ascii") as f:
                written = f.read()
        return done.returncode, done.stdout + done.stderr, written


class Check(unittest.TestCase):
    def test_a_whole_catalogue_passes(self):
        status, said, _ = run("check", FIXTURE, "PO", po_text=HEADER + HELP + MISSING)
        self.assertEqual(status, 0, said)
        self.assertIn("every one of the 2 texts the code marks is translated", said)

    def test_each_fault_is_named(self):
        cases = [
            ("an empty translation", HEADER + HELP + MISSING.replace(
                '"Путь {0}, указанный для диска {1}, не существует."', '""'),
             'no translation of "the folder {0} given for drive {1} does not exist"'),
            ("no entry at all", HEADER + HELP,
             'no translation of "the folder {0} given for drive {1} does not exist"'),
            ("a fuzzy one", HEADER + HELP.replace("msgid", "#, fuzzy\nmsgid") + MISSING,
             'no translation of "Prints this help and ends."'),
            ("a lost placeholder", HEADER + HELP + MISSING.replace("#, python-brace-format\n", "")
             .replace("диска {1}", "диска"),
             'the translation of "the folder {0} given for drive {1} does not exist" has '
             'placeholders {0}, not {0} {1}'),
            ("a changed one", HEADER + HELP + MISSING.replace("#, python-brace-format\n", "")
             .replace("диска {1}", "диска {2}"),
             "has placeholders {0} {2}, not {0} {1}"),
            ("a lost one msgfmt sees", HEADER + HELP + MISSING.replace("диска {1}", "диска"),
             "msgfmt --check refuses it"),
            ("a stray brace", HEADER + HELP.replace("справку", "справку {") + MISSING,
             'the translation of "Prints this help and ends." has braces that are no placeholder'),
            ("a text the code no longer marks", HEADER + HELP + MISSING + '''
msgid "an old text"
msgstr "старый текст"
''', 'translates "an old text", which the code no longer marks'),
        ]
        for name, po_text, fault in cases:
            with self.subTest(name):
                status, said, _ = run("check", FIXTURE, "PO", po_text=po_text)
                self.assertNotEqual(status, 0, said)
                self.assertIn(fault, said)


class Compile(unittest.TestCase):
    def test_the_catalogue_becomes_code_in_byte_order(self):
        status, said, written = run("compile", "PO", "OUT", po_text=HEADER + MISSING + HELP)
        self.assertEqual(status, 0, said)
        self.assertLess(written.index('{"Prints this help'), written.index('{"the folder {0}'))
        # Every byte outside printable ASCII is an escape: "В" is D0 92.
        self.assertIn('"\\320\\222\\321\\213', written)

    def test_a_lost_placeholder_stops_the_build(self):
        status, said, written = run("compile", "PO", "OUT", po_text=HEADER + HELP + MISSING.replace(
            "#, python-brace-format\n", "").replace("диска {1}", "диска"))
        self.assertNotEqual(status, 0)
        self.assertIn("has placeholders {0}, not {0} {1}", said)
        self.assertIsNone(written)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
