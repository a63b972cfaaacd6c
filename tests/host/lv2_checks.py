#!/usr/bin/env python3
"""The LV2 build of the instrument, checked with Debian's LV2 tools and Ardour 7.

The bundle is installed into a scratch home's ~/.lv2, where hosts look for it. Then:
- lilv's lv2ls lists its URI, lv2info shows its name, class and ports, and the
  description lilv reads holds the 444 parameters; sord_validate finds nothing wrong
  in it against the LV2 schemas beyond the known quirks of the framework's writer;
- Ardour 7, headless, plays the shared note sequence through the LV2 and exports a
  WAV that must equal vuru-host's VST3 render of the same notes within 1e-6;
- state: a chunk saved by the VST3 (an edited parameter and an imported WAV) reaches
  the LV2 in Ardour as an LV2 preset; the session Ardour saves holds the LV2's own
  state, which a fresh Ardour process restores to the same render, and that state
  decodes to the same document the VST3 saves;
- scale points: the value the description gives for the clip character "Tube",
  sent by Ardour as a host sends the item chosen from a menu, sets "Tube".

    lv2_checks.py --bundle LV2_BUNDLE --host VURU_HOST --vst3 VST3_BUNDLE \\
                  --scripts scripts/ardour --work DIR

Ends with a line "lv2: N passed, N failed" and exits non-zero on any failure.
"""

import argparse
import array
import base64
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import unittest

URI = "urn:ombrel:vuru"
LV2 = "http://lv2plug.in/ns/lv2core#"
NAME = "Ombrel Vuru"
OUR_PARAMETERS = 444
TOLERANCE = 1e-6
RATE = 48000
SECONDS = 2
PRESET_LABEL = "Vuru check state"

# The edit made through the VST3 before its state is saved: source A's drive.
EDITED_PARAMETER = ("A Drive", "a9", 0.85)

config = None
env = None  # the environment of every tool run: the scratch home
differences = {}  # largest difference of each compared render
timings = {}  # seconds per Ardour run


# --- Running tools -----------------------------------------------------------------------

def run(args, timeout=300, check=True, **kwargs):
    result = subprocess.run(args, env=env, capture_output=True, text=True, timeout=timeout, **kwargs)
    if check and result.returncode != 0:
        raise AssertionError(f"{args[0]} exited with {result.returncode}:\n{result.stdout}\n{result.stderr}")
    return result


def notes():
    with open(os.path.join(config.scripts, "notes.txt")) as f:
        rows = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    return [tuple(int(v) for v in row.split(":")) for row in rows]


def host_render(path, *extra):
    args = [config.host, config.vst3, "--rate", str(RATE), "--seconds", str(SECONDS), "--render", path]
    for pos, note, vel in notes():
        args += ["--note", f"{pos}:{note}:{vel}"]
    run(args + list(extra))
    return read_float_wav(path)


def ardour_render(work, **settings):
    """Runs render-session.lua in ardour7-lua; returns the exported WAV and the log.

    With this plug-in loaded (either format) ardour7-lua finds its heap corrupted in about
    one run in three, after the export, when it resets the plug-ins or tears the export
    down; it also aborts now and then before exporting (see scripts/test-ardour.sh). The
    script saves the session before exporting, so a run that exported a complete file and
    then died is used, with a note; a run that died earlier gets one more attempt."""
    lua_env = dict(env, VURU_ARDOUR_DIR=work, VURU_ARDOUR_SAMPLES=str(RATE * SECONDS),
                   VURU_ARDOUR_RATE=str(RATE), VURU_ARDOUR_FORMAT="LV2", VURU_ARDOUR_PLUGIN=URI)
    lua_env.update(settings)
    script = os.path.join(config.scripts, "render-session.lua")
    backup = os.path.join(work, "session-before-run")
    reopen = settings.get("VURU_ARDOUR_REOPEN") == "1"

    if reopen:
        # A failed attempt must not leave a session that the next one reads.
        shutil.copytree(os.path.join(work, "session"), backup)

    def exported_wavs():
        return [os.path.join(work, f) for f in os.listdir(work) if f.endswith(".wav")]

    for attempt in (1, 2):
        for wav in exported_wavs():
            os.remove(wav)
        if reopen:
            shutil.rmtree(os.path.join(work, "session"))
            shutil.copytree(backup, os.path.join(work, "session"))
        elif os.path.exists(os.path.join(work, "session")):
            shutil.rmtree(os.path.join(work, "session"))

        started = time.monotonic()
        result = subprocess.run(["ardour7-lua", script], env=lua_env, capture_output=True, text=True, timeout=600)
        log = result.stdout + result.stderr
        with open(os.path.join(work, f"ardour-{attempt}.log"), "w") as f:
            f.write(log)

        exported = re.search(r"^exported$", log, re.M) is not None
        saved = reopen or re.search(r"^saved$", log, re.M) is not None
        if exported and saved:
            timings[os.path.basename(work) + (" reopened" if reopen else "")] = time.monotonic() - started
            wavs = exported_wavs()
            if len(wavs) != 1:
                raise AssertionError(f"Ardour wrote {len(wavs)} WAV files into {work}")
            if result.returncode != 0 or not re.search(r"^closed$", log, re.M):
                crash = [line for line in log.splitlines() if re.search(r"free|corrupt|malloc|core", line)]
                print(f"lv2: note: ardour7-lua exited with status {result.returncode} after the export "
                      f"in {work}: {' / '.join(crash) or 'no message'}")
            return read_float_wav(wavs[0]), log

        tail = "\n".join(line for line in log.splitlines() if "Ignored format" not in line)[-1500:]
        print(f"lv2: note: ardour7-lua run {attempt} in {work} ended with status {result.returncode}"
              f"{'' if exported else ' before exporting'}:\n{tail}")

    raise AssertionError(f"Ardour did not render {work} twice in a row")


# --- WAV files -------------------------------------------------------------------------

def read_float_wav(path):
    """Reads a 32-bit float WAV (plain or extensible format): (rate, channels, samples)."""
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

    if fmt is None or samples is None or fmt[0] != 3 or fmt[3] != 32:
        raise ValueError(f"{path}: not a 32-bit float WAV ({fmt})")

    return fmt[2], fmt[1], samples


def largest_difference(a, b):
    return max((abs(x - y) for x, y in zip(a[2], b[2])), default=0.0)


def peak(wav):
    return max((abs(x) for x in wav[2]), default=0.0)


# --- State chunks ------------------------------------------------------------------------
#
# The chunk is the framework's binary XML frame: the magic "VC2!", the text's length
# (32-bit little-endian), the UTF-8 document and a zero byte.

CHUNK_MAGIC = 0x21324356


def chunk_document(chunk):
    magic, size = struct.unpack("<II", chunk[:8])
    if magic != CHUNK_MAGIC or len(chunk) != size + 9:
        raise ValueError("not a state chunk")
    return chunk[8 : 8 + size].decode("utf-8")


def document_chunk(text):
    data = text.encode("utf-8")
    return struct.pack("<II", CHUNK_MAGIC, len(data)) + data + b"\0"


# The framework's LV2 wrapper stores the chunk as text made by MemoryBlock::toBase64Encoding:
# the byte count, a dot, then six bits a character, lowest bits first, from its own alphabet
# (not RFC 4648 Base64).
JUCE_ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def juce_text_from_bytes(data):
    value = int.from_bytes(data, "little")
    count = (len(data) * 8 + 5) // 6
    return f"{len(data)}." + "".join(JUCE_ALPHABET[(value >> (6 * i)) & 63] for i in range(count))


def juce_bytes_from_text(text):
    size, _, chars = text.partition(".")
    value = 0
    for i, c in enumerate(chars):
        value |= JUCE_ALPHABET.index(c) << (6 * i)
    return (value & ((1 << (8 * int(size))) - 1)).to_bytes(int(size), "little")


# vuru-host's --save-state file is the framework's VST3 host state: a chunk whose document
# is <VST3PluginState>, with the component's state in <IComponent> in the text form above.
# That state is the plug-in's own chunk, followed by the wrapper's private data.

def component_state(host_state):
    document = chunk_document(host_state)
    text = re.search(r"<IComponent>([^<]*)</IComponent>", document)
    if text is None:
        raise ValueError("no component state in the host's state")
    return juce_bytes_from_text(text.group(1))


def plugin_chunk(host_state):
    component = component_state(host_state)
    size = struct.unpack("<I", component[4:8])[0]
    return component[: size + 9]


def with_plugin_chunk(host_state, chunk):
    """The host's state with the plug-in's own chunk replaced, the private data kept."""
    component = component_state(host_state)
    rest = component[len(plugin_chunk(host_state)) :]
    document = re.sub(r"<IComponent>[^<]*</IComponent>",
                      lambda _: f"<IComponent>{juce_text_from_bytes(chunk + rest)}</IComponent>",
                      chunk_document(host_state))
    return document_chunk(document)


def kick_wav_element():
    """A 0.3 s decaying 70 Hz tone as a WAV_A element: Base64 of little-endian floats."""
    frames = int(0.3 * RATE)
    tone = array.array("f", (0.8 * math.exp(-t / (0.08 * RATE)) * math.sin(2 * math.pi * 70 * t / RATE)
                             for t in range(frames)))
    if sys.byteorder != "little":
        tone.byteswap()
    text = base64.b64encode(tone.tobytes()).decode("ascii")
    return f'<WAV_A name="lv2 check tone.wav" rate="48000.0">{text}</WAV_A>'


def ntriples(path):
    return run(["serdi", "-i", "turtle", "-o", "ntriples", path]).stdout


# --- The checks --------------------------------------------------------------------------

class Description(unittest.TestCase):
    """What lilv, the library behind most Linux hosts' LV2 support, reads from the bundle."""

    @classmethod
    def setUpClass(cls):
        cls.info = run(["lv2info", URI]).stdout

    def test_lv2ls_lists_the_uri_once(self):
        listed = run(["lv2ls"]).stdout.splitlines()
        self.assertEqual(listed.count(URI), 1, listed)

    def test_lv2info_shows_the_name_class_and_bundle(self):
        self.assertEqual(self.info.splitlines()[0], URI)
        fields = dict(re.findall(r"^\t(Name|Class|Bundle|Binary):\s+(.*)$", self.info, re.M))
        self.assertEqual(fields.get("Name"), NAME)
        self.assertEqual(fields.get("Class"), "Instrument Plugin")
        home_lv2 = "file://" + os.path.join(env["HOME"], ".lv2").replace(" ", "%20")
        self.assertEqual(fields.get("Bundle"), f"{home_lv2}/Ombrel%20Vuru.lv2/")
        self.assertEqual(fields.get("Binary"), f"{home_lv2}/Ombrel%20Vuru.lv2/libOmbrel%20Vuru.so")

    def test_lv2info_shows_midi_in_and_stereo_out_ports(self):
        ports = {}
        for index, body in re.findall(r"\tPort (\d+):\n((?:\t\t.*\n?)+)", self.info):
            types = re.findall(r"http://lv2plug\.in/ns/\S+#(\w+)", body.split("Symbol:")[0])
            symbol = re.search(r"Symbol:\s+(\S+)", body).group(1)
            ports[int(index)] = (symbol, sorted(types))

        expected = {
            0: ("audio_out_1", ["AudioPort", "OutputPort"]),
            1: ("audio_out_2", ["AudioPort", "OutputPort"]),
            2: ("in", ["AtomPort", "InputPort"]),
            3: ("out", ["AtomPort", "OutputPort"]),
            4: ("latency", ["ControlPort", "OutputPort"]),
            5: ("freeWheeling", ["ControlPort", "InputPort"]),
            6: ("enabled", ["ControlPort", "InputPort"]),
        }
        self.assertEqual(ports, expected)

    def test_the_description_lilv_reads_holds_444_parameters_and_midi_in(self):
        # lv2info -p writes the plug-in's description as lilv assembled it from the bundle.
        path = os.path.join(config.work, "description.ttl")
        if os.path.exists(path):
            os.remove(path)
        run(["lv2info", "-p", path, URI])
        triples = ntriples(path)
        writable = re.findall(rf"^<{URI}> <http://lv2plug.in/ns/ext/patch#writable> <{URI}:([^>]+)> \.$", triples, re.M)
        readable = re.findall(rf"^<{URI}> <http://lv2plug.in/ns/ext/patch#readable> <{URI}:([^>]+)> \.$", triples, re.M)
        self.assertEqual(len(writable), OUR_PARAMETERS)
        self.assertEqual(len(set(writable)), OUR_PARAMETERS)
        self.assertEqual(sorted(readable), sorted(writable))
        self.assertIn("a0", writable)
        self.assertIn("d104", writable)
        self.assertIn("g9", writable)

        # One port takes MIDI, and it is an input.
        midi_ports = re.findall(r"^(_:\S+) <http://lv2plug.in/ns/ext/atom#supports> "
                                r"<http://lv2plug.in/ns/ext/midi#MidiEvent> \.$", triples, re.M)
        self.assertEqual(len(midi_ports), 1, triples)
        self.assertIn(f"{midi_ports[0]} <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> "
                      "<http://lv2plug.in/ns/lv2core#InputPort> .", triples)

    def test_sord_validate_finds_no_error_against_the_lv2_schemas(self):
        # The schema and vocabulary bundles of lv2-dev; the folder also holds plug-ins.
        schemas = []
        for bundle in sorted(os.listdir(config.schemas)):
            folder = os.path.join(config.schemas, bundle)
            manifest = os.path.join(folder, "manifest.ttl")
            if os.path.isfile(manifest) and "lv2:Plugin" not in open(manifest).read():
                schemas += sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".ttl"))
        self.assertGreater(len(schemas), 20, f"no LV2 schemas in {config.schemas} (package lv2-dev)")
        bundle = os.path.join(env["HOME"], ".lv2", "Ombrel Vuru.lv2")
        ours = sorted(os.path.join(bundle, f) for f in os.listdir(bundle) if f.endswith(".ttl"))
        result = run(["sord_validate"] + schemas + ours, check=False)
        report = result.stdout + result.stderr
        self.assertRegex(report, rf"Found \d+ errors among {len(schemas) + len(ours)} files")

        # Each finding is "error: WHAT" followed by the statement, one term a line. JUCE
        # 7.0.5's writer makes these, all of which lilv and Ardour read as intended (the
        # build removes its preset for the one program, with the undefined property that
        # preset stored):
        known = [
            # switches and choices marked with lv2:portProperty, though they are parameters
            (r"Subject not in domain <http://lv2plug.in/ns/lv2core#Port>", rf"{URI}:\w+", LV2 + "portProperty"),
            # maintainer and release on a plug-in that is not typed doap:Project
            (r"Subject not in domain <http://usefulinc.com/ns/doap#Project>", URI,
             r"http://usefulinc.com/ns/doap#(maintainer|release)"),
            # the UI lists a feature as extension data and extension data as a feature
            (r"Object not in range <http://lv2plug.in/ns/lv2core#(ExtensionData|Feature)>", rf"{URI}:UI",
             LV2 + "(extensionData|optionalFeature)"),
        ]
        findings = re.findall(r"^error: (.*)\n\s+(\S+)\n\s+(\S+)\n", report, re.M)
        unexpected = [f for f in findings
                      if not any(re.fullmatch(m, f[0]) and re.fullmatch(s, f[1]) and re.fullmatch(p, f[2])
                                 for m, s, p in known)]
        self.assertEqual(unexpected, [], report[-3000:])
        self.assertNotRegex(report, r"(?m)^error (reading|parsing)|invalid|Invalid", report[-3000:])
        self.assertEqual(len(re.findall(r"(?m)^error", report)), len(findings), report[-3000:])
        self.assertEqual(result.returncode, 1 if findings else 0, report[-3000:])


class DefaultRender(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        work = os.path.join(config.work, "default")
        os.makedirs(work, exist_ok=True)
        cls.ardour, cls.log = ardour_render(work)
        os.makedirs(os.path.join(work, "host"), exist_ok=True)
        cls.host = host_render(os.path.join(work, "host", "vuru-host.wav"))
        differences["default: Ardour LV2 against vuru-host VST3"] = largest_difference(cls.ardour, cls.host)

    def test_ardour_hosts_the_lv2_as_the_instrument(self):
        self.assertRegex(self.log, r"(?m)^processors: .*Vuru Note Sequence, Ombrel Vuru")

    def test_ardour_render_is_the_full_length_stereo_kick(self):
        rate, channels, samples = self.ardour
        self.assertEqual((rate, channels, len(samples) // channels), (RATE, 2, RATE * SECONDS))
        self.assertEqual(samples[0::2], samples[1::2])
        self.assertGreater(peak(self.ardour), 0.1)

    def test_ardour_lv2_render_equals_vuru_host_vst3_render(self):
        self.assertEqual(self.ardour[:2], self.host[:2])
        self.assertEqual(len(self.ardour[2]), len(self.host[2]))
        self.assertLessEqual(largest_difference(self.ardour, self.host), TOLERANCE)


class State(unittest.TestCase):
    """A VST3 chunk with an edit and an imported WAV, through the LV2 in Ardour and back."""

    @classmethod
    def setUpClass(cls):
        work = os.path.join(config.work, "state")
        os.makedirs(work, exist_ok=True)
        name, cls.param_id, value = EDITED_PARAMETER

        # 1. The VST3 saves an edited state; the WAV goes into the plug-in's document, and
        #    the VST3 loads that and saves it again: the chunk it writes itself.
        edited = os.path.join(work, "edited.state")
        run([config.host, config.vst3, "--set", f"{name}={value}", "--save-state", edited])
        with open(edited, "rb") as f:
            edited_state = f.read()
        document = chunk_document(plugin_chunk(edited_state))
        crafted = os.path.join(work, "crafted.state")
        with open(crafted, "wb") as f:
            wav = document.replace("</OmbrelVuru>", kick_wav_element() + "</OmbrelVuru>")
            f.write(with_plugin_chunk(edited_state, document_chunk(wav)))
        cls.vst3_state_path = os.path.join(work, "vst3.state")
        run([config.host, config.vst3, "--load-state", crafted, "--save-state", cls.vst3_state_path])
        with open(cls.vst3_state_path, "rb") as f:
            cls.vst3_chunk = plugin_chunk(f.read())

        # 2. An LV2 preset in ~/.lv2 carries that chunk the way the wrapper stores it.
        preset = os.path.join(env["HOME"], ".lv2", "ombrel-vuru-check.lv2")
        os.makedirs(preset, exist_ok=True)
        prefixes = ("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n")
        with open(os.path.join(preset, "manifest.ttl"), "w") as f:
            f.write(prefixes + f"<{URI}:check-state>\n\ta pset:Preset ;\n\tlv2:appliesTo <{URI}> ;\n"
                               "\trdfs:seeAlso <state.ttl> .\n")
        with open(os.path.join(preset, "state.ttl"), "w") as f:
            f.write(prefixes + f"<{URI}:check-state>\n\ta pset:Preset ;\n\tlv2:appliesTo <{URI}> ;\n"
                               f'\trdfs:label "{PRESET_LABEL}" ;\n'
                               f'\tstate:state [ <{URI}:StateString> "{juce_text_from_bytes(cls.vst3_chunk)}" ] .\n')

        # 3. Ardour: a session whose LV2 loads the preset, plays the notes and is saved;
        #    then a fresh Ardour process opens the saved session and plays it again.
        cls.first, cls.first_log = ardour_render(work, VURU_ARDOUR_PRESET=PRESET_LABEL)
        cls.session_states = sorted(os.path.join(root, f) for root, _, files in os.walk(os.path.join(work, "session"))
                                    for f in files if f == "state.ttl")
        cls.reopened, cls.reopened_log = ardour_render(work, VURU_ARDOUR_REOPEN="1")

        os.makedirs(os.path.join(work, "host"), exist_ok=True)
        cls.host = host_render(os.path.join(work, "host", "vuru-host.wav"), "--load-state", cls.vst3_state_path)
        cls.default = host_render(os.path.join(work, "host", "vuru-host-default.wav"))
        differences["state: Ardour LV2 (preset) against vuru-host VST3"] = largest_difference(cls.first, cls.host)
        differences["state: reopened session against vuru-host VST3"] = largest_difference(cls.reopened, cls.host)
        differences["state: reopened session against the first session"] = largest_difference(cls.reopened, cls.first)

    def test_the_vst3_document_holds_the_edit_and_the_wav(self):
        document = chunk_document(self.vst3_chunk)
        value = re.search(rf'<PARAM id="{self.param_id}" value="([^"]+)"', document)
        self.assertIsNotNone(value)
        self.assertNotAlmostEqual(float(value.group(1)), 0.23, places=3)
        self.assertIn('<WAV_A name="lv2 check tone.wav" rate="48000.0">', document)

    def test_the_state_sounds_different_from_the_default(self):
        self.assertGreater(largest_difference(self.host, self.default), 0.05)
        self.assertGreater(peak(self.host), 0.1)

    def test_ardour_loaded_the_state_into_the_lv2(self):
        self.assertIn(f"loaded preset {URI}:check-state", self.first_log)
        self.assertEqual(self.first[:2], (RATE, 2))
        self.assertEqual(len(self.first[2]), len(self.host[2]))
        self.assertLessEqual(largest_difference(self.first, self.host), TOLERANCE)

    def test_a_fresh_session_restores_the_same_render(self):
        self.assertRegex(self.reopened_log, r"(?m)^processors: .*Vuru Note Sequence, Ombrel Vuru")
        self.assertEqual(len(self.reopened[2]), RATE * SECONDS * 2)
        self.assertLessEqual(largest_difference(self.reopened, self.host), TOLERANCE)
        self.assertLessEqual(largest_difference(self.reopened, self.first), TOLERANCE)

    def test_the_saved_lv2_state_is_the_document_the_vst3_saves(self):
        self.assertEqual(len(self.session_states), 1, self.session_states)
        triples = ntriples(self.session_states[0])
        texts = re.findall(rf'^\S+ <{URI}:StateString> "([^"]*)"\S* \.$', triples, re.M)
        self.assertEqual(len(texts), 1, triples[:2000])
        saved = juce_bytes_from_text(texts[0])
        self.assertEqual(chunk_document(saved), chunk_document(self.vst3_chunk))
        self.assertEqual(saved, self.vst3_chunk)


class ScalePoint(unittest.TestCase):
    """A host offers a choice's scale points as a menu and sends the chosen point's value."""

    CHOICE = ("A Clip character", "a15", "Tube")

    @classmethod
    def setUpClass(cls):
        work = os.path.join(config.work, "scale-point")
        os.makedirs(work, exist_ok=True)
        label, cls.param_id, item = cls.CHOICE

        # The scale points as the installed bundle describes them to every host.
        description = ntriples(os.path.join(env["HOME"], ".lv2", "Ombrel Vuru.lv2", "dsp.ttl"))
        points = re.findall(rf"^<{URI}:{cls.param_id}> <{LV2}scalePoint> (\S+) \.$", description, re.M)
        cls.points = {}
        for point in points:
            name = re.search(rf'^{re.escape(point)} <http://www.w3.org/2000/01/rdf-schema#label> "([^"]*)"', description, re.M)
            value = re.search(rf'^{re.escape(point)} <http://www.w3.org/1999/02/22-rdf-syntax-ns#value> "([^"]*)"',
                              description, re.M)
            cls.points[name.group(1)] = float(value.group(1))

        # Ardour sends it to the LV2 through the parameter's control, with the clipper
        # made to matter (source A alone, a low ceiling), plays the notes and saves.
        settings = f"Morph=0;A Clip ceiling=0.1;{label}={cls.points.get(item, float('nan'))!r}"
        cls.render, cls.log = ardour_render(work, VURU_ARDOUR_SET=settings)
        cls.session_states = sorted(os.path.join(root, f) for root, _, files in os.walk(os.path.join(work, "session"))
                                    for f in files if f == "state.ttl")

        os.makedirs(os.path.join(work, "host"), exist_ok=True)
        edits = ["--set", "Morph=0", "--value", "A Clip ceiling=0.1"]
        cls.host = host_render(os.path.join(work, "host", "tube.wav"), *edits, "--value", f"{label}={item}")
        cls.hard = host_render(os.path.join(work, "host", "hard.wav"), *edits, "--value", f"{label}=Hard")
        differences["scale point: Ardour LV2 choosing Tube against vuru-host VST3 set to Tube"] = \
            largest_difference(cls.render, cls.host)

    def test_the_scale_points_are_the_items_in_order(self):
        self.assertEqual(self.points, {"Soft": 0.0, "Hard": 1.0, "Tape": 2.0, "Tube": 3.0})

    def test_ardour_sent_the_scale_points_value(self):
        self.assertIn(f"set {self.CHOICE[0]} = ", self.log)

    def test_the_lv2_saved_tube(self):
        self.assertEqual(len(self.session_states), 1, self.session_states)
        triples = ntriples(self.session_states[0])
        texts = re.findall(rf'^\S+ <{URI}:StateString> "([^"]*)"\S* \.$', triples, re.M)
        self.assertEqual(len(texts), 1, triples[:2000])
        document = chunk_document(juce_bytes_from_text(texts[0]))
        value = re.search(rf'<PARAM id="{self.param_id}" value="([^"]+)"', document)
        self.assertIsNotNone(value)
        self.assertEqual(float(value.group(1)), 3.0)  # "Tube", the fourth item

    def test_ardour_renders_tube(self):
        self.assertEqual(len(self.render[2]), len(self.host[2]))
        self.assertLessEqual(largest_difference(self.render, self.host), TOLERANCE)
        self.assertGreater(largest_difference(self.host, self.hard), 0.01)


def main():
    global config, env
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bundle", required=True, help="the built LV2 bundle (Ombrel Vuru.lv2)")
    parser.add_argument("--host", required=True, help="vuru-host")
    parser.add_argument("--vst3", required=True, help="the built VST3 bundle")
    parser.add_argument("--scripts", required=True, help="scripts/ardour")
    parser.add_argument("--work", required=True, help="scratch folder")
    parser.add_argument("--schemas", default="/usr/lib/lv2", help="folder of the LV2 schema bundles (lv2-dev)")
    config, rest = parser.parse_known_args()
    for name in ("bundle", "host", "vst3", "scripts", "work"):
        setattr(config, name, os.path.abspath(getattr(config, name)))

    # A scratch home: the bundle is installed where the run command installs it.
    home = os.path.join(config.work, "home")
    shutil.rmtree(home, ignore_errors=True)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/.config", XDG_CACHE_HOME=f"{home}/.cache",
               XDG_DATA_HOME=f"{home}/.local/share")
    env.pop("LV2_PATH", None)
    os.makedirs(os.path.join(home, ".lv2"))
    shutil.copytree(config.bundle, os.path.join(home, ".lv2", "Ombrel Vuru.lv2"))
    scripts = os.path.join(home, ".config", "ardour7", "scripts")
    os.makedirs(scripts)
    os.makedirs(os.path.join(home, ".config", "ardour7", "export"))
    shutil.copy(os.path.join(config.scripts, "vuru-float.preset"), os.path.join(home, ".config", "ardour7", "export"))
    table = "".join(f"{{ {p}, {n}, {v} }}, " for p, n, v in notes())
    with open(os.path.join(config.scripts, "note-sequence.lua.in")) as f:
        sequence = f.read().replace("@NOTES@", table)
    with open(os.path.join(scripts, "vuru_note_sequence.lua"), "w") as f:
        f.write(sequence)

    runner = unittest.TextTestRunner(stream=sys.stdout, verbosity=2)
    result = runner.run(unittest.defaultTestLoader.loadTestsFromModule(sys.modules[__name__]))

    for what, value in differences.items():
        print(f"lv2: largest difference, {what}: {value:.3g}")
    for what, value in timings.items():
        print(f"lv2: Ardour run {what}: {value:.0f} s")
    failed = len(result.failures) + len(result.errors)
    print(f"lv2: {result.testsRun - failed} passed, {failed} failed")
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
