#!/usr/bin/env python3
"""How many of jscpd's clones twinscan reports: twin_recall.py LANGUAGES RESULTS_TCL JSCPD_JSON MIN

A clone of jscpd (two fragments, each a file and a line range) counts as found when one set of
twinscan's results script has two members, one whose lines meet each fragment. A clone that is not
found is explained when a fragment (from its first to its last character) holds fewer than MIN
level-1 elements of twinscan's token sequence (the kinds' levels come from the language file):
twinscan's minimum length counts those, and identifiers, numbers, literals and the comma make
none, so such a clone is below its minimum. Nor does twinscan report two overlapping copies in
one file (it grows a pair only until its copies touch). Prints one line, and the first
unexplained misses."""
import collections
import json
import re
import sys

SET_LINE = re.compile(r"set ::(dupliFileNumber|dupliSeqBegin)\((\d+),(\d+)\) (\d+)$")
LGR_LINE = re.compile(r"set ::dupliSeqLgr\((\d+)\) (\d+)$")
TOKEN_LINE = re.compile(r'set ::dupliToken\((\d+)\) "(.*)"$')
PATH_LINE = re.compile(r'set ::dupliFilePath\((\d+)\) "(.*)"$')
LINES_LINE = re.compile(r"lappend ::dupliFileSequencesLines\((\d+)\)((?: \d+)*)$")


def norm(path):
    return path[2:] if path.startswith("./") else path


def read_levels(path):
    levels = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        if f.readline().strip() != "#tokens":
            return levels
        for line in f:
            line = line.rstrip("\r\n")
            if line == "#endtokens":
                break
            name, _, level = line.partition(" ")
            levels[name] = int(level) if level.strip().isdigit() else 0
    return levels


def read_results(path, levels):
    paths, lines = {}, collections.defaultdict(list)
    kinds = collections.defaultdict(list)
    columns = collections.defaultdict(list)
    names = {}
    members = collections.defaultdict(dict)  # set -> member -> [file, start]
    length = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("lappend ::dupliFileSequencesColumns("):
                head, _, tail = line.partition(") ")
                columns[int(head[len("lappend ::dupliFileSequencesColumns("):])].extend(
                    int(x) for x in tail.split())
            elif line.startswith("lappend ::dupliFileSequences("):
                head, _, tail = line.partition(") ")
                kinds[int(head[len("lappend ::dupliFileSequences("):])].extend(int(x) for x in tail.split())
            elif line.startswith("lappend ::dupliFileSequencesLines("):
                m = LINES_LINE.match(line)
                lines[int(m.group(1))].extend(int(x) for x in m.group(2).split())
            elif line.startswith("set ::dupliFileNumber") or line.startswith("set ::dupliSeqBegin"):
                m = SET_LINE.match(line)
                slot = members[int(m.group(2))].setdefault(int(m.group(3)), [0, 0])
                slot[0 if m.group(1) == "dupliFileNumber" else 1] = int(m.group(4))
            elif line.startswith("set ::dupliSeqLgr"):
                m = LGR_LINE.match(line)
                length[int(m.group(1))] = int(m.group(2))
            elif line.startswith("set ::dupliToken("):
                m = TOKEN_LINE.match(line)
                names[int(m.group(1))] = m.group(2)
            elif line.startswith("set ::dupliFilePath"):
                m = PATH_LINE.match(line)
                paths[int(m.group(1))] = norm(m.group(2))
    # Per file: (first line, last line, set, member) of every member.
    spans = collections.defaultdict(list)
    for s, ms in members.items():
        n = length.get(s, 0)
        for i, (file, start) in ms.items():
            seq = lines[file]
            if n > 0 and start + n <= len(seq):
                spans[paths[file]].append((seq[start], seq[start + n - 1], s, i))
    # Built-in kinds (not in the language file) are of level 1.
    one = {k for k, n in names.items() if levels.get(n, 1) == 1}
    elements = {paths[k]: [(x, c) for x, c, kind in zip(v, columns[k], kinds[k]) if kind in one]
                for k, v in lines.items() if k in paths}
    return spans, elements


def main():
    languages, results, report, minimum = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    spans, elements = read_results(results, read_levels(languages))
    with open(report, encoding="utf-8") as f:
        clones = json.load(f)["duplicates"]

    def meeting(name, first, last):
        return {(s, i) for a, b, s, i in spans.get(name, ()) if a <= last and first <= b}

    def held(name, fragment):
        first = (fragment["startLoc"]["line"], fragment["startLoc"]["column"])
        end = (fragment["endLoc"]["line"], fragment["endLoc"]["column"])
        return sum(1 for x in elements.get(name, ()) if first <= x < end)

    found, short, overlapping, others = 0, 0, 0, []
    for c in clones:
        fa, fb = c["firstFile"], c["secondFile"]
        na, nb = norm(fa["name"]), norm(fb["name"])
        ma = meeting(na, fa["start"], fa["end"])
        mb = meeting(nb, fb["start"], fb["end"])
        if any(s == t and i != j for s, i in ma for t, j in mb):
            found += 1
        elif na == nb and fa["start"] <= fb["end"] and fb["start"] <= fa["end"]:
            overlapping += 1
        elif min(held(na, fa), held(nb, fb)) < minimum:
            short += 1
        else:
            others.append(f"{na}:{fa['start']}-{fa['end']} ~ {nb}:{fb['start']}-{fb['end']}")
    total = len(clones)
    share = 100.0 * found / total if total else 100.0
    print(f"recall {found} of {total} jscpd clones ({share:.1f} %); not found: {short} below "
          f"{minimum} twinscan level-1 tokens, {overlapping} overlapping in one file, "
          f"{len(others)} other")
    for o in others[:5]:
        print(f"  not found: {o}")


main()
