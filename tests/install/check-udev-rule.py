#!/usr/bin/env python3
"""The package's udev rule, read as udev reads it.

  check-udev-rule.py RULES_FILE

First the syntax: every line a comment, empty, or a list of KEY[{name}] OP "value" separated
by commas (a trailing backslash joins lines), with keys and operators as udev knows them and
every GOTO answered by a LABEL further down. Then what the rule does to devices: the rule is
run, the way udev runs a rules file, over a table of devices (a serial port with its parents
up to the USB device), and the tag uaccess must be given exactly to the ports of the boards
and converters listed. Lastly, the rule only tags: no mode, owner, group or program.

Debian 12's udevadm cannot check a rules file on its own (udevadm verify came later), so this
is the check there is. Exits non-zero with a message per fault.
"""
import fnmatch
import re
import sys

# Keys that match (== and !=) and keys that assign (=, +=, -=, :=), as udev(7) lists them.
# The keys in PARENT_KEYS match the device or any of its parents.
MATCH_KEYS = {"ACTION", "DEVPATH", "KERNEL", "KERNELS", "SUBSYSTEM", "SUBSYSTEMS", "DRIVER",
              "DRIVERS", "ATTR", "ATTRS", "SYSCTL", "ENV", "CONST", "TAG", "TAGS", "TEST",
              "PROGRAM", "RESULT", "NAME", "SYMLINK"}
ASSIGN_KEYS = {"NAME", "SYMLINK", "OWNER", "GROUP", "MODE", "SECLABEL", "ATTR", "SYSCTL", "ENV",
               "TAG", "RUN", "LABEL", "GOTO", "IMPORT", "OPTIONS"}
KEYS_WITH_NAME = {"ATTR", "ATTRS", "SYSCTL", "ENV", "CONST", "SECLABEL", "RUN", "IMPORT", "TEST"}
PARENT_KEYS = {"KERNELS", "SUBSYSTEMS", "DRIVERS", "ATTRS", "TAGS"}
TOKEN = re.compile(r'\s*([A-Z]+)(?:\{([^}]*)\})?\s*(==|!=|\+=|-=|:=|=)\s*"((?:[^"\\]|\\.)*)"\s*')

faults = []


def fault(where, what):
    faults.append(f"{where}: {what}")


def parse(path):
    """The rules as lists of (key, name, op, value), each with its line number."""
    rules = []
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    number = 0
    pending = ""
    start = 0
    for number, line in enumerate(lines, 1):
        if not pending:
            start = number
        if line.endswith("\\"):
            pending += line[:-1]
            continue
        line = pending + line
        pending = ""
        text = line.strip()
        if not text or text.startswith("#"):
            continue
        tokens = []
        rest = text
        while True:
            m = TOKEN.match(rest)
            if not m:
                fault(f"line {start}", f"cannot read {rest!r}")
                break
            key, name, op, value = m.groups()
            tokens.append((key, name, op, value))
            rest = rest[m.end():]
            if not rest:
                break
            if not rest.startswith(","):
                fault(f"line {start}", f"no comma before {rest!r}")
                break
            rest = rest[1:]
        for key, name, op, value in tokens:
            where = f"line {start}, {key}"
            is_match = op in ("==", "!=")
            if key not in (MATCH_KEYS if is_match else ASSIGN_KEYS):
                fault(where, f"unknown key or operator {op}")
            if (name is not None) != (key in KEYS_WITH_NAME) and key not in ("RUN", "IMPORT"):
                fault(where, "a name in braces where none belongs, or none where one must be")
            if key in PARENT_KEYS and op == "!=":
                # udev takes the first device of the chain that does not match: the port
                # itself, nearly always. It is allowed, but never what is meant here.
                fault(where, "!= on a key that walks up the parents")
        if tokens:
            rules.append((start, tokens))
    if pending:
        fault(f"line {start}", "the last line ends in a backslash")
    labels = {}
    for index, (number, tokens) in enumerate(rules):
        for key, _, _, value in tokens:
            if key == "LABEL":
                labels.setdefault(value, index)
    for index, (number, tokens) in enumerate(rules):
        for key, _, _, value in tokens:
            if key == "GOTO" and labels.get(value, -1) <= index:
                fault(f"line {number}", f'GOTO="{value}" has no LABEL after it')
    return rules


def matches(pattern, value):
    """udev's pattern match: shell wildcards, alternatives separated by |."""
    return value is not None and any(fnmatch.fnmatchcase(value, p) for p in pattern.split("|"))


def own_value(device, key, name):
    if key == "ACTION":
        return device["action"]
    if key == "SUBSYSTEM":
        return device["subsystem"]
    if key == "KERNEL":
        return device["kernel"]
    if key == "ATTR":
        return device.get("attrs", {}).get(name)
    if key == "ENV":
        return device.get("env", {}).get(name)
    raise KeyError(key)


def parent_value(device, key, name):
    if key == "KERNELS":
        return device["kernel"]
    if key == "SUBSYSTEMS":
        return device["subsystem"]
    if key == "ATTRS":
        return device.get("attrs", {}).get(name)
    raise KeyError(key)


def run(rules, chain):
    """The tags the rules give the first device of chain (the device, then its parents)."""
    device = chain[0]
    tags = set()
    index = 0
    while index < len(rules):
        number, tokens = rules[index]
        index += 1
        own = [t for t in tokens if t[2] in ("==", "!=") and t[0] not in PARENT_KEYS]
        parents = [t for t in tokens if t[2] in ("==", "!=") and t[0] in PARENT_KEYS]

        def holds(token, value):
            key, name, op, pattern = token
            return matches(pattern, value) == (op == "==")

        if not all(holds(t, own_value(device, t[0], t[1])) for t in own):
            continue
        # Every parent key of a rule must hold for one and the same device of the chain.
        if parents and not any(all(holds(t, parent_value(d, t[0], t[1])) for t in parents)
                               for d in chain):
            continue
        for key, name, op, value in tokens:
            if key == "TAG" and op == "+=":
                tags.add(value)
            elif key == "TAG" and op in ("=", ":="):
                tags = {value}
            elif key == "GOTO":
                index = next(i for i, (_, ts) in enumerate(rules)
                             if any(k == "LABEL" and v == value for k, _, _, v in ts))
    return tags


def usb_port(kernel, vendor, product, action="add"):
    """A serial port as udev sees it: the tty, its USB interface, its USB device."""
    return [
        {"action": action, "subsystem": "tty", "kernel": kernel, "env": {"MAJOR": "188"}},
        {"subsystem": "usb", "kernel": "1-1:1.0", "attrs": {"bInterfaceNumber": "00"}},
        {"subsystem": "usb", "kernel": "1-1",
         "attrs": {"idVendor": vendor, "idProduct": product}},
    ]


# (what, device chain, whether the user at the machine gets access)
CASES = [
    ("Arduino Uno", usb_port("ttyACM0", "2341", "0043"), True),
    ("Arduino Leonardo", usb_port("ttyACM1", "2341", "8036"), True),
    ("Genuino Uno (arduino.org)", usb_port("ttyACM0", "2a03", "0043"), True),
    ("CH340", usb_port("ttyUSB0", "1a86", "7523"), True),
    ("CH341 as serial port", usb_port("ttyUSB0", "1a86", "5523"), True),
    ("FT232R", usb_port("ttyUSB3", "0403", "6001"), True),
    ("FT232H", usb_port("ttyUSB0", "0403", "6014"), True),
    ("FT231X", usb_port("ttyUSB0", "0403", "6015"), True),
    ("CP2102", usb_port("ttyUSB0", "10c4", "ea60"), True),
    ("CP2105", usb_port("ttyUSB1", "10c4", "ea70"), True),
    ("PL2303", usb_port("ttyUSB0", "067b", "2303"), True),
    ("PL2303GC", usb_port("ttyUSB0", "067b", "23a3"), True),
    ("port number 12", usb_port("ttyUSB12", "1a86", "7523"), True),
    # Left as they are.
    ("an Uno's port as it goes away", usb_port("ttyACM0", "2341", "0043", "remove"), False),
    ("another maker's USB modem", usb_port("ttyACM0", "1199", "9071"), False),
    ("FT2232, not a board's converter", usb_port("ttyUSB0", "0403", "6010"), False),
    ("another WCH chip", usb_port("ttyUSB0", "1a86", "5512"), False),
    ("the vendor id as a product id", usb_port("ttyUSB0", "7523", "1a86"), False),
    ("the Uno's USB device node", [{"action": "add", "subsystem": "usb", "kernel": "1-1",
                                     "attrs": {"idVendor": "2341", "idProduct": "0043"}}], False),
    ("a built-in serial port", [{"action": "add", "subsystem": "tty", "kernel": "ttyS0"},
                                {"subsystem": "platform", "kernel": "serial8250"}], False),
    ("a virtual console", [{"action": "add", "subsystem": "tty", "kernel": "tty1"}], False),
]


def main():
    path = sys.argv[1]
    # Read before 71-seat.rules, which makes every device tagged uaccess a device of the seat,
    # and 73-seat-late.rules, which gives the seat's user access to it.
    order = re.match(r"([0-9]+)-[^/]*\.rules$", path.rsplit("/", 1)[-1])
    if not order or int(order.group(1)) >= 71:
        fault(path, "the name must start with a number below 71 and end in .rules")
    rules = parse(path)
    if not faults:
        for what, chain, tagged in CASES:
            got = "uaccess" in run(rules, chain)
            if got != tagged:
                fault(what, "tagged uaccess" if got else "not tagged uaccess")
    for number, tokens in rules:
        for key, _, op, value in tokens:
            if key in ("MODE", "OWNER", "GROUP", "RUN", "PROGRAM", "IMPORT", "NAME", "SYMLINK"):
                fault(f"line {number}", f"{key} set: the rule should only tag")
            if key == "TAG" and op != "+=":
                fault(f"line {number}", f'TAG{op}"{value}" drops the tags other rules gave')
    for f in faults:
        print(f"FAIL: {path}: {f}", file=sys.stderr)
    if faults:
        return 1
    print(f"{path}: {len(rules)} rules read; {len(CASES)} devices, each tagged as it should be")
    return 0


if __name__ == "__main__":
    sys.exit(main())
