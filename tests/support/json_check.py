#!/usr/bin/env python3
"""Checks on the JSON the game writes (scene dumps, store lists, tool lines), read as JSON.

    json_check.py FILE has SELECTOR            some node matches (exit 1 and the nodes seen if not)
    json_check.py FILE lacks SELECTOR          no node matches
    json_check.py FILE count SELECTOR N        exactly N nodes match
    json_check.py FILE values SELECTOR FIELD   prints FIELD of every match, one per line, in
                                               drawing order ("-" for a node without it)
    json_check.py FILE line N SELECTOR         the Nth top-level item (from 0; -1 the last) is a
                                               match itself: the order of a tool's lines
    json_check.py FILE equals PATH VALUE       a value at a key path ("a.b.0") equals VALUE (JSON)

FILE is one JSON document, or JSON lines (what the tools print: one object a line), read as a
list of those objects. A scene dump is a tree of nodes ({"name", "type", "text", "frame", "enabled", ..., "children"});
a selector is one or more conditions on a node joined by ",", each `key=value` (the value as
the dump writes it: text as is, true/false, numbers, lists and objects as compact JSON such as
[5,2]) or `key~regex` (a full match). A "/"
between two selectors asks for a node matching the second inside one matching the first, at
any depth: `frame=unlocked.png/name=movesLable,text=1`. FILE "-" reads standard input. Exit
status 0 when the check holds, 1 when it does not, 2 for a bad call or a file that is no JSON.
"""
import json
import re
import sys


def nodes(tree):
    """Every node of a scene tree, in drawing order (a node before its children)."""
    if isinstance(tree, list):
        for item in tree:
            yield from nodes(item)
        return
    if not isinstance(tree, dict):
        return
    yield tree
    yield from nodes(tree.get("children", []))


def as_text(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if value is None:
        return "null"
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    if isinstance(value, (list, dict)):
        return json.dumps(value, separators=(",", ":"), ensure_ascii=False)
    return str(value)


def parse_selector(text):
    """'a=1,b~x.*/c=2' -> [[('a', '=', '1'), ('b', '~', 'x.*')], [('c', '=', '2')]]"""
    # A "/" or "," starts a new step or condition only where a key and its operator follow, so
    # that values and patterns may hold them ("landed=[5,2]", "file~.*/levelData2[.]json").
    key_ahead = r"(?=[A-Za-z_][A-Za-z0-9_]*[=~])"
    steps = []
    for step in re.split("/" + key_ahead, text):
        conditions = []
        for condition in re.split("," + key_ahead, step):
            match = re.fullmatch(r"([A-Za-z_][A-Za-z0-9_]*)([=~])(.*)", condition)
            if not match:
                raise ValueError(f"bad condition {condition!r} (key=value or key~regex)")
            conditions.append(match.groups())
        steps.append(conditions)
    return steps


def holds(node, conditions):
    for key, op, want in conditions:
        if key not in node:
            return False
        have = as_text(node[key])
        if op == "=" and have != want:
            return False
        if op == "~" and not re.fullmatch(want, have):
            return False
    return True


def matches(tree, steps):
    """The nodes matching the last step, each inside a match of the step before it."""
    found = [n for n in nodes(tree) if holds(n, steps[0])]
    for step in steps[1:]:
        inner = []
        for outer in found:
            for child in nodes(outer.get("children", [])):
                if holds(child, step) and not any(child is seen for seen in inner):
                    inner.append(child)
        found = inner
    return found


def outline(tree, limit=60):
    """A few lines naming the nodes of a tree, for a failure message."""
    lines = []
    for n in nodes(tree):
        fields = [f"{k}={as_text(n[k])}" for k in ("name", "type", "frame", "text") if k in n]
        lines.append("  " + " ".join(fields))
        if len(lines) == limit:
            lines.append("  ...")
            break
    return "\n".join(lines)


def value_at(tree, path):
    value = tree
    for part in path.split(".") if path else []:
        if isinstance(value, list):
            value = value[int(part)]
        else:
            value = value[part]
    return value


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    path, verb = argv[1], argv[2]
    try:
        text = sys.stdin.read() if path == "-" else open(path, encoding="utf-8").read()
        try:
            tree = json.loads(text)
        except ValueError:
            tree = [json.loads(line) for line in text.splitlines() if line.strip()]
    except (OSError, UnicodeDecodeError, ValueError) as error:
        print(f"json_check: {path}: {error}", file=sys.stderr)
        return 2
    try:
        if verb == "equals":
            want = json.loads(argv[4])
            have = value_at(tree, argv[3])
            if have != want:
                print(f"{path}: {argv[3]} is {json.dumps(have)}, not {json.dumps(want)}")
                return 1
            return 0
        if verb == "line":
            items = tree if isinstance(tree, list) else [tree]
            index = int(argv[3])
            if not -len(items) <= index < len(items):
                print(f"{path}: there is no item {index} of {len(items)}")
                return 1
            item = items[index]
            if not holds(item, parse_selector(argv[4])[0]):
                print(f"{path}: item {index} is not {argv[4]}: {json.dumps(item)[:2000]}")
                return 1
            return 0
        steps = parse_selector(argv[3])
        found = matches(tree, steps)
        if verb == "has" and not found:
            print(f"{path}: no node is {argv[3]}; the nodes are:\n{outline(tree)}")
            return 1
        if verb == "lacks" and found:
            print(f"{path}: {len(found)} node(s) are {argv[3]}, none should be")
            return 1
        if verb == "count":
            if len(found) != int(argv[4]):
                print(f"{path}: {len(found)} node(s) are {argv[3]}, not {argv[4]}")
                return 1
        if verb == "values":
            for node in found:
                print(as_text(node[argv[4]]) if argv[4] in node else "-")
        if verb not in ("has", "lacks", "count", "values"):
            print(f"json_check: unknown check {verb!r}", file=sys.stderr)
            return 2
    except (IndexError, KeyError, ValueError) as error:
        print(f"json_check: {path}: {error}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
