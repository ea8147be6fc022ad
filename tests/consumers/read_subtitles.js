// Reads a subtitle file as two consumers do and prints what they found, as
// JSON on stdout, for check_consumers.py to judge:
//   node read_subtitles.js vtt FILE        webvtt-parser, cue text parsed:
//       {"errors": [...], "cues": [{"start", "end", "lines": [...]}]}
//   node read_subtitles.js ttml FILE TIME  imsc's document and its state at
//       TIME seconds: {"errors": [...], "events": [...], "lines": [...]}
// The packages come from NODE_PATH (tests/consumers/node_modules).
"use strict";

const fs = require("fs");

function readVtt(text) {
    const { WebVTTParser } = require("webvtt-parser");
    const tree = new WebVTTParser().parse(text);
    const flatten = (node) =>
        node.type === "text" ? node.value : (node.children || []).map(flatten).join("");
    return {
        errors: tree.errors.map((e) => `line ${e.line}: ${e.message}`),
        cues: tree.cues.map((cue) => ({
            start: cue.startTime,
            end: cue.endTime,
            lines: flatten(cue.tree).split("\n"),
        })),
    };
}

function readTtml(text, time) {
    // The document and ISD modules: imsc's HTML renderer needs a browser.
    const { fromXML } = require("imsc/src/main/js/doc");
    const { generateISD } = require("imsc/src/main/js/isd");
    const errors = [];
    const report = (message) => errors.push(String(message));
    const handler = { info: () => {}, warn: report, error: report, fatal: report };
    const doc = fromXML(text, handler);
    if (!doc) return { errors: errors.concat("no document"), events: [], lines: [] };
    // A paragraph or a line break starts a new line of text.
    const lines = [];
    let open = false;
    const walk = (node) => {
        if (node.kind === "p" || node.kind === "br") open = false;
        if (node.kind === "span" && node.text) {
            if (!open) lines.push("");
            open = true;
            lines[lines.length - 1] += node.text;
        }
        (node.contents || []).forEach(walk);
    };
    walk(generateISD(doc, time, handler));
    return { errors, events: doc.getMediaTimeEvents(), lines };
}

const [kind, file, time] = process.argv.slice(2);
const text = fs.readFileSync(file, "utf8");
const result = kind === "vtt" ? readVtt(text) : readTtml(text, Number(time));
process.stdout.write(JSON.stringify(result) + "\n");
