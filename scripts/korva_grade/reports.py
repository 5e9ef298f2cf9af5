"""The forms of a grading's results, all written from the data: the terminal's table,
results.tsv, results.json, junit.xml and report.html. Names are shown escaped in every form;
nothing a student named is ever taken as markup, a path or a column break."""
from __future__ import annotations

import html
import json
import os
import re
import unicodedata
import urllib.parse
import xml.etree.ElementTree as ET

from . import results, taking

# Characters XML 1.0 does not allow, which no text of a report needs.
_XML_FORBIDDEN = re.compile("[\x00-\x08\x0b\x0c\x0e-\x1f\ufffe\uffff\ud800-\udfff]")


def _width(text: str) -> int:
    """Columns TEXT takes in a terminal: wide characters two, combining marks none."""
    return sum(0 if unicodedata.combining(c) else 2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def _pad(text: str, width: int) -> str:
    return text + " " * max(0, width - _width(text))


def table(grading: results.Grading) -> str:
    rows = [["student", "build"] + list(grading.recordings)]
    for s in grading.students:
        rows.append([results.shown(s.name), s.build]
                    + [results.cell(r) for r in s.replays])
    widths = [max(_width(row[k]) for row in rows if k < len(row)) for k in range(len(rows[0]))]
    lines = []
    for row in rows:
        cells = [_pad(c, widths[k] + 1) for k, c in enumerate(row)]
        lines.append("".join(cells).rstrip())
    return "\n".join(lines) + "\n"


def _tsv_field(text: str) -> str:
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def tsv(grading: results.Grading) -> str:
    lines = ["student\tbuild\trecording\tstatus\tdetail\tpicture"]
    for s in grading.students:
        for r in s.replays:
            lines.append("\t".join(_tsv_field(x) for x in (s.name, s.build, r.recording, r.status, r.detail, r.picture)))
    return "\n".join(lines) + "\n"


def junit(grading: results.Grading) -> bytes:
    def clean(text: str) -> str:
        return _XML_FORBIDDEN.sub("\ufffd", text)
    suites = ET.Element("testsuites")
    tests = sum(len(s.replays) for s in grading.students)
    failures = sum(r.status != "pass" for s in grading.students for r in s.replays)
    suite = ET.SubElement(suites, "testsuite", name="korva-grade", tests=str(tests), failures=str(failures))
    for s in grading.students:
        for r in s.replays:
            case = ET.SubElement(suite, "testcase", classname=clean(s.name), name=clean(r.recording))
            if r.status != "pass":
                ET.SubElement(case, "failure", message=clean(f"{r.status}: {r.detail or 'build ' + s.build}"))
    return b'<?xml version="1.0" encoding="UTF-8"?>\n' + ET.tostring(suites, encoding="utf-8") + b"\n"


def results_json(grading: results.Grading) -> bytes:
    return (json.dumps(results.to_json(grading), indent=1, ensure_ascii=True) + "\n").encode()


# ---- report.html ---------------------------------------------------------------------------------

def _href(*parts: str) -> str:
    return "/".join(urllib.parse.quote(p, safe="") for p in parts)


def _picture(out: str, parts: tuple, caption: str) -> str:
    if not os.path.isfile(os.path.join(out, *parts)):
        return ""
    link = html.escape(_href(*parts), quote=True)
    return (f'<figure><a href="{link}"><img src="{link}" alt="{html.escape(caption, quote=True)}"></a>'
            f"<figcaption>{html.escape(caption)}</figcaption></figure>")


def _pictures(out: str, s: results.Student, r: results.Replay) -> str:
    folder = ("students", s.folder)
    if r.picture == "shown":
        return _picture(out, folder + (f"{r.recording}.got.png",), "the last canvas shown")
    if not r.picture:
        return ""
    middle = "" if r.picture == "end" else f".{r.picture}"
    expected = ("key", f"{r.recording}{middle}.bmp")
    return (_picture(out, expected, "expected") + _picture(out, folder + (f"{r.recording}.got{middle}.png",), "got")
            + _picture(out, folder + (f"{r.recording}.diff{middle}.png",), "difference"))


def _console(out: str, s: results.Student, name: str, keep: int = 40) -> str:
    path = os.path.join(out, "students", s.folder, name)
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = [line.rstrip("\n") for line in f if line.startswith("console: ")]
    except OSError:
        return ""
    if not lines:
        return ""
    shown = lines[:keep]
    more = f"\n… {len(lines) - keep} more console lines in the log" if len(lines) > keep else ""
    return f'<pre class="console">{html.escape(chr(10).join(shown) + more)}</pre>'


def report_html(grading: results.Grading, out: str) -> bytes:
    body = []
    total = sum(len(s.replays) for s in grading.students)
    ran = sum(r.status != "not run" for s in grading.students for r in s.replays)
    passed = sum(r.status == "pass" for s in grading.students for r in s.replays)
    for s in grading.students:
        anchor = f"s{s.folder}"
        body.append(f'<section class="student" id="{anchor}"><h2>{html.escape(results.shown(s.name))}</h2>')
        body.append(f'<p class="build">Build: {html.escape(s.build)} '
                    f'(<a href="{html.escape(_href("students", s.folder, "build.log"), quote=True)}">log</a>)</p>')
        if s.build in ("failed", "timed out"):
            try:
                with open(os.path.join(out, "students", s.folder, "build.log"), encoding="utf-8", errors="replace") as f:
                    tail = f.read().splitlines()[-40:]
            except OSError:
                tail = []
            body.append(f'<pre class="build-log">{html.escape(chr(10).join(tail))}</pre>')
        for r in s.replays:
            kind = "pass" if r.status == "pass" else "fail"
            body.append(f'<div class="result {kind}"><h3>{html.escape(r.recording)}: {html.escape(r.status)}</h3>')
            if r.detail:
                body.append(f"<p>{html.escape(r.detail)}</p>")
            for hint in r.hints:
                body.append(f'<p class="hint">{html.escape(hint)}</p>')
            if r.status != "pass":
                pictures = _pictures(out, s, r)
                if pictures:
                    body.append(f'<div class="pictures">{pictures}</div>')
            if r.log_lines_cut:
                body.append(f'<p class="cut">log cut at the grader\'s limit: {r.log_lines_cut} lines left out</p>')
            body.append(_console(out, s, f"{r.recording}.log"))
            body.append("</div>\n")
        body.append("</section>\n")
    head = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>KORVA grades</title>
<style>
body { font-family: sans-serif; margin: 2em; }
.result { border-left: 6px solid #ccc; padding: 0 1em; margin: 1em 0; }
.pass { border-color: #2a2; } .fail { border-color: #c22; }
.pictures { display: flex; gap: 1em; flex-wrap: wrap; }
figure { margin: 0; } img { width: 301px; border: 1px solid #888; image-rendering: pixelated; }
pre { background: #f4f4f4; padding: 0.5em; overflow-x: auto; }
</style></head><body>
"""
    summary = f'<h1>KORVA grades</h1>\n<p id="summary">{passed} of {ran} replays passed'
    summary += f" ({total - ran} not run).</p>\n" if total != ran else ".</p>\n"
    return (head + summary + "".join(body) + "</body></html>\n").encode("utf-8", "surrogateescape")


def write_all(grading: results.Grading, out: str) -> str:
    """Every form in OUT; returns the table."""
    taking.replace_file(os.path.join(out, "results.json"), results_json(grading))
    taking.replace_file(os.path.join(out, "results.tsv"), tsv(grading).encode("utf-8", "surrogateescape"))
    taking.replace_file(os.path.join(out, "junit.xml"), junit(grading))
    taking.replace_file(os.path.join(out, "report.html"), report_html(grading, out))
    text = table(grading)
    taking.replace_file(os.path.join(out, "table.txt"), text.encode("utf-8", "surrogateescape"))
    return text
