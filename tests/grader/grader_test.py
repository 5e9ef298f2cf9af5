"""korva-grade's data, natively (no Wine): results read from the replay's result files, the
exit code, the report forms for any name, taking files from a box, and merging shards."""
import json
import os
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from korva_grade import grading, merging, reports, results, taking  # noqa: E402

# What korva-replay wrote for a replay that ran to its end, and for its comparison.
RAN = {"format": 1, "status": "pass", "harness_exit": 0, "ran": True, "exit_code": 0, "exception": "",
       "seconds": 0.5, "timed_out": False, "timeout": 60, "watched": True, "events": 4, "line": 7,
       "finished": True, "returned": True, "left_running": 0,
       "times": {"taken": 0, "passed": 0, "missing": 0}, "chances": {"taken": 0, "passed": 4, "missing": 0},
       "checkpoints": [{"event": 2, "line": 3, "reached": True, "compared": False, "pixels": 0, "of": 0,
                        "box": None, "sounds_compared": False, "sounds_expected": "", "sounds_started": "",
                        "status": "pass"}], "final": None, "message": ""}


def canvas(event, status="pass", pixels=0, expected="", started=""):
    return {"event": event, "line": 0, "reached": status != "checkpoint missed", "compared": True,
            "pixels": pixels, "of": 324540, "box": {"left": 1, "top": 2, "right": 3, "bottom": 4} if pixels else None,
            "sounds_compared": bool(expected), "sounds_expected": expected, "sounds_started": started,
            "status": status}


def compared(*checkpoints, final=None):
    return {"format": 1, "status": "pass", "checkpoints": list(checkpoints), "final": final or canvas(0)}


class ResultsFromData(unittest.TestCase):
    def test_each_ending_from_its_fields(self):
        cases = [
            ({}, compared(canvas(2)), "pass", "", "pass"),
            ({}, compared(canvas(2, "pixels off", 54)), "pixels off",
             "54 pixels off at the checkpoint at event 2 (script line 3), within x 1..3, y 2..4", "54 px off @2"),
            ({}, compared(canvas(2), final=canvas(0, "pixels off", 9)), "pixels off",
             "9 pixels off at the end, within x 1..3, y 2..4", "9 px off @end"),
            ({}, compared(canvas(2, "sounds off", expected="a.wav once volume 100\n", started="a.wav loop volume 100\n")),
             "sounds off", "the sounds started up to the checkpoint at event 2 (script line 3) differ: expected "
             "a.wav once volume 100; started a.wav loop volume 100", "sounds off @2"),
            ({"status": "crashed", "exit_code": 0xC0000094, "exception": "integer divide by zero"}, None, "crashed",
             "crashed at event 4 (script line 7): exit code 3221225620 (0xC0000094, integer divide by zero)",
             "crashed @4"),
            ({"status": "timed out", "finished": True}, None, "timed out",
             "does not end after the recording's last event (event 4); it was ended after 60 s", "timed out @4"),
            ({"status": "timed out", "finished": False}, None, "timed out",
             "did not end in time; it was at event 4 (script line 7)", "timed out @4"),
            ({"status": "ended early", "finished": False}, None, "ended early",
             "ended at event 4 (script line 7), before the recording's end, without returning from room_main",
             "ended early @4"),
            ({"status": "exit code", "exit_code": 3}, None, "exit code",
             "ended with its own exit code 3 (0x00000003) at event 4 (script line 7)", "exit code @4"),
            ({"status": "no canvas"}, None, "no canvas", "ended without KORVA_close, or could not read the recording",
             "no canvas"),
        ]
        for change, comparison, status, detail, cell in cases:
            with self.subTest(status=status, change=change):
                ran = dict(RAN, **change)
                r = results.replay_from("clicks", ran, comparison, 0)
                self.assertEqual((status, detail, cell), (r.status, r.detail, results.cell(r)))

    def test_every_failing_canvas_is_kept(self):
        r = results.replay_from("clicks", RAN, compared(canvas(2, "pixels off", 5), final=canvas(0, "pixels off", 7)),
                                0)
        self.assertEqual([5, 7], [c.pixels for c in r.canvases if c.status != "pass"])
        self.assertTrue(r.detail.endswith("(and 1 more canvas differs)"))

    def test_a_harness_that_wrote_nothing_was_killed(self):
        r = results.replay_from("clicks", None, None, 137)
        self.assertEqual("killed its harness", r.status)

    def test_result_files_that_are_not_ours_are_refused(self):
        for text in (b"", b"not json", b"[1]", b'{"format": 2}', b"\xff\xfe"):
            self.assertIsNone(results.parse_result(text), text)
        self.assertEqual(1, results.parse_result(json.dumps(RAN).encode())["format"])

    def test_hints_say_what_was_not_taken(self):
        r = results.replay_from("clicks", RAN, compared(canvas(2)), 0)
        self.assertEqual(["the program took 0 of the 4 random states the recording holds: see \"Time and chance\" "
                          "in docs/API.md"], r.hints)


def student(name, *statuses, folder="0001"):
    s = results.Student(name=name, folder=folder, build="built")
    s.replays = [results.Replay(recording=f"r{i}", status=st, detail=f"detail {i}") for i, st in enumerate(statuses)]
    return s


class ExitCode(unittest.TestCase):
    def test_the_last_of_5000_rows_failing_fails_the_class(self):
        g = results.Grading(key_id="k", recordings=["r0"])
        g.students = [student(f"s{i:05d}", "pass", folder=f"{i:05d}") for i in range(4999)]
        g.students.append(student("s_last", "pixels off", folder="99999"))
        self.assertEqual(1, results.exit_code(g))
        g.students[-1].replays[0].status = "pass"
        self.assertEqual(0, results.exit_code(g))

    def test_a_student_with_no_replay_has_not_passed(self):
        self.assertFalse(student("nobody").passed)


ODD_NAMES = ["line\nbreak", "tab\there", "quote\"s", "amp & co", "<img src=x onerror=alert(1)>", "hash#pct%",
             "Zoë <x>", "ctrl\x01\x1f\x7f", "", "back\\slash", "日本語"]


class ReportForms(unittest.TestCase):
    def grading(self):
        g = results.Grading(key_id="k", recordings=["clicks", "odd #name"])
        g.students = [student(n, "pass", "pixels off", folder=f"{i + 1:04d}") for i, n in enumerate(ODD_NAMES)]
        return g

    def test_json_and_xml_parse_for_every_name(self):
        g = self.grading()
        data = json.loads(reports.results_json(g))
        self.assertEqual(ODD_NAMES, [s["name"] for s in data["students"]])
        self.assertFalse(data["passed"])
        suite = ET.fromstring(reports.junit(g)).find("testsuite")
        self.assertEqual(str(2 * len(ODD_NAMES)), suite.get("tests"))
        self.assertEqual(str(len(ODD_NAMES)), suite.get("failures"))

    def test_tsv_keeps_its_columns_and_the_table_its_rows(self):
        g = self.grading()
        lines = reports.tsv(g).splitlines()
        self.assertEqual(1 + 2 * len(ODD_NAMES), len(lines))
        self.assertTrue(all(len(line.split("\t")) == 6 for line in lines))
        table = reports.table(g).splitlines()
        self.assertEqual(1 + len(ODD_NAMES), len(table))
        # Aligned by characters: the build column starts in the same column on every row.
        starts = {reports._width(line[:line.index(" built")]) if " built" in line else -1 for line in table[1:]}
        self.assertEqual(1, len(starts), table)

    def test_html_shows_names_as_text(self):
        with tempfile.TemporaryDirectory() as out:
            page = reports.report_html(self.grading(), out).decode()
        self.assertNotIn("<img src=x", page)
        self.assertIn("&lt;img src=x onerror=alert(1)&gt;", page)
        self.assertIn('<p id="summary">11 of 22 replays passed.</p>', page)


class TakingFromABox(unittest.TestCase):
    def test_only_regular_files_within_the_limit(self):
        with tempfile.TemporaryDirectory() as box, tempfile.TemporaryDirectory() as grader:
            secret = os.path.join(grader, "secret")
            with open(secret, "w") as f:
                f.write("grader's own")
            out = os.path.join(box, "work", "out")
            os.makedirs(out)
            with open(os.path.join(out, "got.png"), "wb") as f:
                f.write(b"png")
            with open(os.path.join(out, "got.2.png"), "wb") as f:
                f.write(b"x" * (grading.PICTURE_LIMIT + 1))
            os.symlink(secret, os.path.join(out, "got.3.png"))
            os.symlink(secret, os.path.join(out, "result.json"))
            os.mkfifo(os.path.join(out, "got.sounds"))
            fd = taking.open_folder(box)
            try:
                result = grading.take_replay_files(fd, grader, "clicks")
            finally:
                os.close(fd)
            self.assertIsNone(result)
            self.assertEqual(["clicks.got.png", "secret"], sorted(os.listdir(grader)))

    def test_a_link_on_the_way_is_not_followed(self):
        with tempfile.TemporaryDirectory() as box, tempfile.TemporaryDirectory() as elsewhere:
            os.makedirs(os.path.join(elsewhere, "out"))
            with open(os.path.join(elsewhere, "out", "result.json"), "w") as f:
                f.write("{}")
            os.symlink(elsewhere, os.path.join(box, "work"))
            fd = taking.open_folder(box)
            try:
                self.assertIsNone(taking.walk(fd, ["work", "out"]))
            finally:
                os.close(fd)

    def test_the_grader_never_writes_through_a_planted_link(self):
        with tempfile.TemporaryDirectory() as folder:
            victim = os.path.join(folder, "victim")
            with open(victim, "w") as f:
                f.write("kept")
            os.symlink(victim, os.path.join(folder, "build.log"))
            with self.assertRaises(FileExistsError):
                grading.write_log(os.path.join(folder, "build.log"), ["text"], 0)
            with open(victim) as f:
                self.assertEqual("kept", f.read())


class Staging(unittest.TestCase):
    def test_a_copy_the_box_can_read_without_links_followed_or_pipes(self):
        with tempfile.TemporaryDirectory() as root:
            submission = os.path.join(root, "student")
            os.makedirs(os.path.join(submission, "assets"))
            with open(os.path.join(submission, "main.cpp"), "w") as f:
                f.write("int room_main() { return 0; }\n")
            os.chmod(os.path.join(submission, "main.cpp"), 0o600)
            os.symlink("/etc/hostname", os.path.join(submission, "link"))
            os.symlink("/etc", os.path.join(submission, "folder_link"))
            os.mkfifo(os.path.join(submission, "assets", "pipe"))
            staged = os.path.join(root, "staged")
            taking.stage(submission, staged, 1 << 20)
            self.assertEqual(0o644, os.stat(os.path.join(staged, "main.cpp")).st_mode & 0o777)
            self.assertEqual("/etc/hostname", os.readlink(os.path.join(staged, "link")))
            self.assertEqual("/etc", os.readlink(os.path.join(staged, "folder_link")))
            self.assertEqual([], os.listdir(os.path.join(staged, "assets")))
            with self.assertRaises(taking.TooLarge):
                taking.stage(submission, os.path.join(root, "small"), 10)


class Merging(unittest.TestCase):
    def report(self, root, name, key_id, *students):
        out = os.path.join(root, name)
        grading.prepare_out(out)
        g = results.Grading(key_id=key_id, recordings=["r0"], students=list(students))
        reports.write_all(g, out)
        os.makedirs(os.path.join(out, "key"))
        return out

    def test_refuses_other_keys_overlaps_and_writing_into_a_shard(self):
        with tempfile.TemporaryDirectory() as root:
            a = self.report(root, "a", "k1", student("ann", "pass", folder="0001"))
            b = self.report(root, "b", "k1", student("bob", "pass", folder="0002"))
            c = self.report(root, "c", "k2", student("cat", "pass", folder="0003"))
            for shards, out, why in (([a, c], "m1", "another key"), ([a, a], "m2", "in both"),
                                     ([a, b], a, "one of the shards")):
                with self.subTest(why=why):
                    with self.assertRaisesRegex(grading.BadUse, why):
                        merging.merge(shards, os.path.join(root, out))
            self.assertEqual(["ann"], [s.name for s in merging.read_report(a).students])
            merged = merging.merge([b, a], os.path.join(root, "m"))
            self.assertEqual(["ann", "bob"], [s.name for s in merged.students])


class TheClass(unittest.TestCase):
    def test_nothing_to_grade_is_an_error_and_links_are_skipped(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "real"))
            os.symlink(os.path.join(root, "real"), os.path.join(root, "class_link"))
            cls = os.path.join(root, "class")
            os.makedirs(cls)
            with self.assertRaisesRegex(grading.BadUse, "no submission"):
                grading.find_submissions(cls)
            os.symlink(os.path.join(root, "real"), os.path.join(cls, "linked"))
            open(os.path.join(cls, "loose.exe"), "w").close()
            with self.assertRaisesRegex(grading.BadUse, "found 2 other entries"):
                grading.find_submissions(cls)
            os.makedirs(os.path.join(cls, "a\nb"))
            self.assertEqual(["a\nb"], grading.find_submissions(cls))

    def test_a_folder_that_is_no_report_is_not_replaced(self):
        with tempfile.TemporaryDirectory() as root:
            mine = os.path.join(root, "mine")
            os.makedirs(mine)
            with self.assertRaisesRegex(grading.BadUse, "holds no earlier report"):
                grading.prepare_out(mine)
            grading.prepare_out(os.path.join(root, "report"))
            grading.prepare_out(os.path.join(root, "report"))  # an earlier (or interrupted) one is replaced


if __name__ == "__main__":
    unittest.main()
