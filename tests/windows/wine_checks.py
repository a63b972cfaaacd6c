#!/usr/bin/env python3
"""The Windows build of the instrument, run under Wine, against the Linux build.

The Windows vuru-host.exe loads the Windows VST3 bundle through the VST3
interface under Wine; the Linux vuru-host loads the Linux bundle. Both are asked
the same things, and the answers must agree: identity, the parameter list,
rendered notes (within 1e-4), and state chunks saved by one build and restored
by the other. vuru-kick (and vuru-kick.exe) carry a user's kick file from one
build to the other the same way.

    wine_checks.py --linux-host H --linux-bundle B --windows-host H.exe \\
                   --windows-bundle B --linux-kick K --windows-kick K.exe \\
                   --work DIR [--wine-prefix DIR]

Ends with a line "wine: N passed, N failed" and exits non-zero on any failure.
"""

import argparse
import array
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import unittest

OUR_PARAMETERS = 444
MIDI_CC_PARAMETERS = 16 * 130
TOLERANCE = 1e-4

# The MinGW runtime DLLs a Windows build must not need beside it.
MINGW_RUNTIME = re.compile(r"^(libstdc\+\+|libgcc|libwinpthread|libgomp|libssp|libz|zlib|libpng|libjpeg)", re.I)

config = None
differences = {}  # largest Windows-against-Linux difference of each compared render


# --- WAV files -------------------------------------------------------------------------

class Wav:
    def __init__(self, rate, channels, samples):
        self.rate = rate
        self.channels = channels
        self.samples = samples  # interleaved floats

    @property
    def frames(self):
        return len(self.samples) // self.channels

    def channel(self, c):
        return self.samples[c :: self.channels]


def read_float_wav(path):
    """Reads a 32-bit float WAV (plain or extensible format)."""
    with open(path, "rb") as f:
        data = f.read()

    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")

    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        chunk_id, size = data[pos : pos + 4], struct.unpack("<I", data[pos + 4 : pos + 8])[0]
        body = data[pos + 8 : pos + 8 + size]
        if chunk_id == b"fmt ":
            tag, channels, rate = struct.unpack("<HHI", body[0:8])
            bits = struct.unpack("<H", body[14:16])[0]
            if tag == 0xFFFE:
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif chunk_id == b"data":
            samples = array.array("f")
            samples.frombytes(body[: len(body) // 4 * 4])
            if sys.byteorder != "little":
                samples.byteswap()
        pos += 8 + size + (size & 1)

    if fmt is None or samples is None:
        raise ValueError(f"{path}: no fmt or data chunk")
    tag, channels, rate, bits = fmt
    if tag != 3 or bits != 32:
        raise ValueError(f"{path}: not 32-bit float (format {tag}, {bits} bits)")
    return Wav(rate, channels, samples)


def max_difference(a, b):
    return max((abs(x - y) for x, y in zip(a.samples, b.samples)), default=0.0)


def peak(wav):
    return max((abs(x) for x in wav.samples), default=0.0)


# --- The two hosts -----------------------------------------------------------------------

def windows_path(path):
    """Wine's Z: drive is the Linux root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class HostResult:
    def __init__(self, completed):
        self.code = completed.returncode
        self.output = completed.stdout
        self.errors = completed.stderr

    def describe(self):
        return f"exit code {self.code}\n--- stdout\n{self.output[-2000:]}\n--- stderr\n{self.errors[-2000:]}"

    def info(self):
        fields = {}
        for line in self.output.splitlines():
            if ": " in line and not line.startswith("param"):
                key, value = line.split(": ", 1)
                fields[key] = value
        return fields

    def parameters(self):
        return [line.split("\t") for line in self.output.splitlines() if line.startswith("param\t")]


def run_linux(args, files=()):
    """Runs the Linux host; `files` are (option, path) pairs passed as they are."""
    command = [config.linux_host, config.linux_bundle] + list(args)
    for option, path in files:
        command += [option, os.path.abspath(path)]
    return HostResult(subprocess.run(command, capture_output=True, text=True, timeout=300))


def run_windows(args, files=()):
    """Runs the Windows host under Wine with Windows paths."""
    command = ["wine", config.windows_host, windows_path(config.windows_bundle)] + list(args)
    for option, path in files:
        command += [option, windows_path(path)]
    return HostResult(subprocess.run(command, capture_output=True, text=True, timeout=300, env=config.wine_env))


class KickResult:
    def __init__(self, completed):
        self.code = completed.returncode
        # The Windows console writes CR LF; the lines are what counts.
        self.lines = completed.stdout.replace("\r\n", "\n").splitlines()
        self.errors = completed.stderr

    def describe(self):
        return f"exit code {self.code}\n--- stdout\n" + "\n".join(self.lines[-20:]) + f"\n--- stderr\n{self.errors[-2000:]}"


def run_kick_linux(command, path, args=()):
    return KickResult(subprocess.run([config.linux_kick, command, os.path.abspath(path)] + list(args),
                                     capture_output=True, text=True, timeout=300, cwd=config.work))


def run_kick_windows(command, path, args=()):
    return KickResult(subprocess.run(["wine", config.windows_kick, command, windows_path(path)] + list(args),
                                     capture_output=True, text=True, timeout=300, env=config.wine_env, cwd=config.work))


def work_file(name):
    return os.path.join(config.work, name)


def objdump(path):
    completed = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", path], capture_output=True, text=True, check=True)
    return completed.stdout


# --- Checks --------------------------------------------------------------------------------

class WindowsBundle(unittest.TestCase):
    """The files a Windows user copies into C:\\Program Files\\Common Files\\VST3."""

    def dll(self):
        return os.path.join(config.windows_bundle, "Contents", "x86_64-win", "Ombrel Vuru.vst3")

    def test_bundle_holds_the_plugin_dll_where_hosts_look(self):
        self.assertEqual(os.path.basename(config.windows_bundle.rstrip("/")), "Ombrel Vuru.vst3")
        self.assertTrue(os.path.isfile(self.dll()), self.dll())
        with open(self.dll(), "rb") as f:
            header = f.read(0x400)
        self.assertEqual(header[0:2], b"MZ")
        pe = struct.unpack("<I", header[0x3C:0x40])[0]
        self.assertEqual(header[pe : pe + 4], b"PE\0\0")
        machine, = struct.unpack("<H", header[pe + 4 : pe + 6])
        characteristics, = struct.unpack("<H", header[pe + 22 : pe + 24])
        magic, = struct.unpack("<H", header[pe + 24 : pe + 26])
        self.assertEqual(machine, 0x8664, "not an x86-64 image")
        self.assertEqual(magic, 0x20B, "not PE32+")
        self.assertTrue(characteristics & 0x2000, "not a DLL")

    def test_dll_exports_the_vst3_entry_points(self):
        dump = objdump(self.dll())
        exports = dump[dump.find("[Ordinal/Name Pointer] Table") :]
        for name in ("GetPluginFactory", "InitDll", "ExitDll"):
            self.assertRegex(exports, rf"\]\s+{name}\n", name)

    def test_dll_and_tools_import_only_windows_system_dlls(self):
        system32 = os.path.join(config.wine_env["WINEPREFIX"], "drive_c", "windows", "system32")
        present = {name.lower() for name in os.listdir(system32)}
        for binary in (self.dll(), config.windows_host, config.windows_kick):
            imports = re.findall(r"DLL Name: (\S+)", objdump(binary))
            self.assertTrue(imports, binary)
            for name in imports:
                self.assertIsNone(MINGW_RUNTIME.match(name), f"{binary} needs {name}")
                self.assertIn(name.lower(), present, f"{binary} imports {name}, which Windows does not provide")


class Identity(unittest.TestCase):
    def test_windows_build_reports_the_instruments_identity(self):
        run = run_windows(["--info"])
        self.assertEqual(run.code, 0, run.describe())
        info = run.info()
        expected = {
            "name": "Ombrel Vuru",
            "vendor": "Ombrel Audio",
            "version": "0.4.16",
            "category": "Instrument|Drum",
            "instrument": "yes",
            "midi-in": "yes",
            "midi-out": "no",
            "input-buses": "0",
            "output-buses": "1",
            "output-channels": "2",
            "mono-supported": "yes",
        }
        for key, value in expected.items():
            self.assertEqual(info.get(key), value, key)

    def test_both_builds_report_the_same(self):
        windows, linux = run_windows(["--info"]), run_linux(["--info"])
        self.assertEqual(windows.code, 0, windows.describe())
        self.assertEqual(linux.code, 0, linux.describe())
        self.assertEqual(windows.info(), linux.info())


class Parameters(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.windows, cls.linux = run_windows(["--params"]), run_linux(["--params"])

    def test_ours_come_first_then_bypass_then_hidden_midi_controllers(self):
        self.assertEqual(self.windows.code, 0, self.windows.describe())
        rows = self.windows.parameters()
        self.assertEqual(len(rows), OUR_PARAMETERS + 1 + MIDI_CC_PARAMETERS)

        for i, row in enumerate(rows):
            self.assertEqual(len(row), 7, row)
            self.assertEqual(int(row[1]), i)

        ours = rows[:OUR_PARAMETERS]
        self.assertEqual(len({row[2] for row in ours}), OUR_PARAMETERS, "parameter IDs repeat")
        self.assertEqual(len({row[3] for row in ours}), OUR_PARAMETERS, "parameter names repeat")
        for row in ours:
            self.assertEqual(row[6], "auto", row)
            self.assertNotEqual(row[3], "Bypass")
            self.assertFalse(row[3].startswith("MIDI CC"), row)

        self.assertEqual(rows[OUR_PARAMETERS][3], "Bypass")
        controllers = [row[3] for row in rows[OUR_PARAMETERS + 1 :]]
        self.assertEqual(controllers, [f"MIDI CC {c}|{n}" for c in range(16) for n in range(130)])
        self.assertTrue(all(row[6] == "fixed" for row in rows[OUR_PARAMETERS + 1 :]))

    def test_same_ids_names_units_and_defaults_as_the_linux_build(self):
        self.assertEqual(self.windows.code, 0, self.windows.describe())
        self.assertEqual(self.linux.code, 0, self.linux.describe())
        windows, linux = self.windows.parameters(), self.linux.parameters()
        self.assertEqual(len(windows), len(linux))
        for w, l in zip(windows, linux):
            self.assertEqual(w, l)


class Render(unittest.TestCase):
    def render_both(self, name, args):
        windows_wav, linux_wav = work_file(name + "-windows.wav"), work_file(name + "-linux.wav")
        windows = run_windows(args, [("--render", windows_wav)])
        linux = run_linux(args, [("--render", linux_wav)])
        self.assertEqual(windows.code, 0, windows.describe())
        self.assertEqual(linux.code, 0, linux.describe())
        return read_float_wav(windows_wav), read_float_wav(linux_wav)

    def assert_same_audio(self, windows, linux, rate, channels, frames):
        for wav in (windows, linux):
            self.assertEqual((wav.rate, wav.channels, wav.frames), (rate, channels, frames))
        self.assertGreater(peak(linux), 0.05, "the Linux render is silent")
        difference = differences[self.id().split(".")[-1]] = max_difference(windows, linux)
        self.assertLessEqual(difference, TOLERANCE, f"largest difference {difference}")
        for c in range(1, channels):
            self.assertEqual(windows.channel(c), windows.channel(0), "channels differ")

    def test_default_kick_matches_the_linux_build(self):
        windows, linux = self.render_both("default", ["--note", "0:36:127", "--seconds", "1"])
        self.assert_same_audio(windows, linux, 48000, 2, 48000)

    def test_edited_kicks_at_another_rate_block_size_and_width_match(self):
        edits = ["--set", "A Fundamental=0.6", "--set", "Morph=0.8", "--set", "Output=0.5"]
        notes = ["--note", "37:36:127", "--note", "20000:48:64", "--cc", "40000:123:0", "--note", "50000:30:100"]
        setup = ["--rate", "44100", "--block", "100", "--channels", "1", "--seconds", "1.5"]
        windows, linux = self.render_both("edited", edits + notes + setup)
        self.assert_same_audio(windows, linux, 44100, 1, 66150)

        # The edits took effect: the same notes without them sound different.
        unedited = work_file("unedited-linux.wav")
        run = run_linux(notes + setup, [("--render", unedited)])
        self.assertEqual(run.code, 0, run.describe())
        self.assertGreater(max_difference(read_float_wav(unedited), linux), 0.01)


class State(unittest.TestCase):
    """A project saved on one platform opens on the other with the same sound."""

    EDITS = ["--set", "A Fundamental=0.3", "--set", "Morph=0.9", "--set", "Output=0.6"]
    NOTE = ["--note", "0:40:110", "--seconds", "0.75"]

    @classmethod
    def setUpClass(cls):
        cls.default_wav = work_file("state-default.wav")
        cls.default_run = run_linux(cls.NOTE, [("--render", cls.default_wav)])

    def save_and_restore(self, saver, loader, tag):
        chunk, saved_wav, restored_wav = (work_file(f"state-{tag}{suffix}") for suffix in (".state", "-saved.wav", "-restored.wav"))
        saved = saver(self.EDITS + self.NOTE, [("--render", saved_wav), ("--save-state", chunk)])
        self.assertEqual(saved.code, 0, saved.describe())
        self.assertGreater(os.path.getsize(chunk), 0)

        restored = loader(self.NOTE, [("--load-state", chunk), ("--render", restored_wav)])
        self.assertEqual(restored.code, 0, restored.describe())

        saved_audio, restored_audio = read_float_wav(saved_wav), read_float_wav(restored_wav)
        self.assertEqual(restored_audio.frames, saved_audio.frames)
        self.assertGreater(peak(restored_audio), 0.05)
        difference = differences["state-" + tag] = max_difference(restored_audio, saved_audio)
        self.assertLessEqual(difference, TOLERANCE, f"largest difference {difference}")

        # The chunk carried the edits: without it the note sounds different.
        self.assertEqual(self.default_run.code, 0, self.default_run.describe())
        self.assertGreater(max_difference(read_float_wav(self.default_wav), restored_audio), 0.01)
        return chunk

    def test_windows_chunk_restores_in_the_linux_build(self):
        self.save_and_restore(run_windows, run_linux, "from-windows")

    def test_linux_chunk_restores_in_the_windows_build(self):
        self.save_and_restore(run_linux, run_windows, "from-linux")

    def test_both_builds_save_the_same_chunk_for_the_same_edits(self):
        windows_chunk, linux_chunk = work_file("state-same-windows.state"), work_file("state-same-linux.state")
        windows = run_windows(self.EDITS, [("--save-state", windows_chunk)])
        linux = run_linux(self.EDITS, [("--save-state", linux_chunk)])
        self.assertEqual(windows.code, 0, windows.describe())
        self.assertEqual(linux.code, 0, linux.describe())
        with open(windows_chunk, "rb") as w, open(linux_chunk, "rb") as l:
            self.assertEqual(w.read(), l.read())

    def test_unreadable_chunk_leaves_the_windows_build_at_its_defaults(self):
        chunk, wav = work_file("state-garbage.state"), work_file("state-garbage.wav")
        with open(chunk, "wb") as f:
            f.write(b"VC2!\x10\x00\x00\x00<OmbrelVuru broken")
        run = run_windows(self.NOTE, [("--load-state", chunk), ("--render", wav)])
        self.assertEqual(run.code, 0, run.describe())
        self.assertEqual(self.default_run.code, 0, self.default_run.describe())
        difference = differences["unreadable-chunk"] = max_difference(read_float_wav(wav), read_float_wav(self.default_wav))
        self.assertLessEqual(difference, TOLERANCE, f"largest difference {difference}")


class KickFiles(unittest.TestCase):
    """A kick saved into a user's library by one build loads the same in the other:
    every parameter of the source, the preset click, the name and the WAV, bit for bit.
    Names with characters Windows reserves become the same safe file name on both."""

    @classmethod
    def setUpClass(cls):
        cls.wav = work_file("kick-source.wav")
        write_test_wav(cls.wav)

    def save(self, runner, tag, name, seed, expected_file):
        library = work_file(f"kicks-{tag}")
        shutil.rmtree(library, ignore_errors=True)
        saved = runner("save", library, ["--name", name, "--style", "Deep", "--source", "C", "--seed", str(seed),
                                         "--wav", windows_path(self.wav) if runner is run_kick_windows else self.wav])
        self.assertEqual(saved.code, 0, saved.describe())
        self.assertEqual(saved.lines, [f"saved: {expected_file}"])
        kick_file = os.path.join(library, "Kicks", expected_file)
        self.assertTrue(os.path.isfile(kick_file), os.listdir(os.path.join(library, "Kicks")))
        return kick_file

    def assert_same_kick(self, kick_file, name):
        windows = run_kick_windows("show", kick_file, ["--source", "B"])
        linux = run_kick_linux("show", kick_file, ["--source", "B"])
        self.assertEqual(windows.code, 0, windows.describe())
        self.assertEqual(linux.code, 0, linux.describe())
        self.assertEqual(windows.lines, linux.lines)
        self.assertEqual(linux.lines[0], f"name: {name}")
        self.assertEqual(len([l for l in linux.lines if re.match(r"^b\d+ = ", l)]), 105)
        self.assertRegex(linux.lines[-1], r"^wav: kick-source\.wav rate 44100 frames 4410 hash ")
        return linux.lines

    def test_kick_saved_on_windows_loads_the_same_on_linux(self):
        name = 'Deep: "Sub"?'
        kick_file = self.save(run_kick_windows, "windows", name, 7, "Deep_ _Sub__.vurukick")
        from_windows = self.assert_same_kick(kick_file, name)

        # The same kick saved by the Linux build reads back the same.
        linux_file = self.save(run_kick_linux, "linux", name, 7, "Deep_ _Sub__.vurukick")
        self.assertEqual(self.assert_same_kick(linux_file, name), from_windows)

    def test_kick_saved_on_linux_loads_the_same_on_windows(self):
        kick_file = self.save(run_kick_linux, "linux-2", "Punchy one", 11, "Punchy one.vurukick")
        self.assert_same_kick(kick_file, "Punchy one")

    def test_device_names_are_saved_under_a_safe_name_on_windows(self):
        kick_file = self.save(run_kick_windows, "windows-device", "nul", 3, "nul_.vurukick")
        self.assert_same_kick(kick_file, "nul")

    def test_damaged_kick_file_is_refused_by_name(self):
        damaged = work_file("damaged.vurukick")
        with open(damaged, "w") as f:
            f.write('<?xml version="1.0"?><OmbrelVuruKick formatVersion="1" name="x"><PARAM index="0"')
        for run in (run_kick_windows, run_kick_linux):
            refused = run("show", damaged)
            self.assertEqual(refused.code, 1, refused.describe())
            self.assertIn('"damaged.vurukick"', refused.errors)


def write_test_wav(path):
    """0.1 s of a falling 16-bit sine at 44.1 kHz."""
    import math
    frames = 4410
    samples = array.array("h", (int(20000 * math.sin(2 * math.pi * 60 * i / 44100) * (1 - i / frames)) for i in range(frames)))
    if sys.byteorder != "little":
        samples.byteswap()
    data = samples.tobytes()
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " +
                struct.pack("<IHHIIHH", 16, 1, 1, 44100, 88200, 2, 16) + b"data" + struct.pack("<I", len(data)) + data)


# --- Main ------------------------------------------------------------------------------------

def main():
    global config
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--linux-host", required=True)
    parser.add_argument("--linux-bundle", required=True)
    parser.add_argument("--windows-host", required=True)
    parser.add_argument("--windows-bundle", required=True)
    parser.add_argument("--linux-kick", required=True)
    parser.add_argument("--windows-kick", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--wine-prefix")
    config = parser.parse_args()

    for path in (config.linux_host, config.linux_bundle, config.windows_host, config.windows_bundle,
                 config.linux_kick, config.windows_kick):
        if not os.path.exists(path):
            parser.error(f"missing: {path}")

    config.work = os.path.abspath(config.work)
    config.linux_kick = os.path.abspath(config.linux_kick)
    config.windows_kick = os.path.abspath(config.windows_kick)
    shutil.rmtree(config.work, ignore_errors=True)
    os.makedirs(config.work)

    config.wine_env = dict(os.environ)
    config.wine_env["WINEPREFIX"] = os.path.abspath(config.wine_prefix or os.path.join(config.work, "wine"))
    config.wine_env["WINEDEBUG"] = "-all"
    # No Mono or Gecko installer prompts: the host needs neither.
    config.wine_env["WINEDLLOVERRIDES"] = "mscoree=;mshtml="
    config.wine_env.pop("DISPLAY", None)

    if not os.path.isdir(os.path.join(config.wine_env["WINEPREFIX"], "drive_c", "windows", "system32")):
        subprocess.run(["wineboot", "--init"], env=config.wine_env, check=True, capture_output=True, timeout=300)

    started = time.monotonic()
    suite = unittest.defaultTestLoader.loadTestsFromModule(sys.modules[__name__])
    result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(suite)
    subprocess.run(["wineserver", "-k"], env=config.wine_env, capture_output=True)

    for name, difference in differences.items():
        print(f"largest difference, {name}: {difference:.3g}")
    print(f"Wine checks took {time.monotonic() - started:.0f} s", flush=True)
    failed = len(result.failures) + len(result.errors) + len(result.unexpectedSuccesses)
    print(f"wine: {result.testsRun - failed - len(result.skipped)} passed, {failed} failed", flush=True)
    return 0 if failed == 0 and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
