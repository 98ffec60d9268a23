#!/usr/bin/env python3
"""Holds the build's includes against the targets' declared links.

Reads the header dependencies of every object file of a built build folder (`ninja -t deps`)
and the declared target graph that CMake writes at configure time (zo-target-graph.txt, from
cmake/TargetGraph.cmake), and refuses:
  - an object file of a target that includes a header of a target it does not link (directly or
    through what the linked targets pass on): it names the object file, the header and the
    header's owner;
  - a header of one target that includes a header of a target the first does not link (this
    is how interface targets, which have no object files, are held to their links);
  - a target that declares an include folder outside its own folder (a raw path into another
    target's files) or a public include folder another target declares as well;
  - a cycle in the declared link graph.

A header's owner is the target whose declared include folder holds it (the deepest one); a
header under no include folder belongs to the targets with sources in its folder. Headers beside
a target's own sources are the target's own.

Usage: check-include-deps.py BUILD_DIR
Exits 0 when nothing is refused, 1 with one line a finding otherwise.
"""
import collections
import os
import re
import subprocess
import sys

HEADER_SUFFIXES = (".h", ".hpp", ".hxx", ".inl")
GENEX_KEEP = re.compile(r"^\$<BUILD_INTERFACE:(.*)>$")
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def plain_items(value, link=False):
    """The plain entries of a property value: generator expressions dropped except the
    build-interface form (and $<LINK_ONLY:x>, which passes on no headers, is dropped)."""
    items = []
    for item in value.split(";"):
        item = item.strip()
        if not item:
            continue
        m = GENEX_KEEP.match(item)
        if m:
            item = m.group(1)
        elif item.startswith("$<"):
            continue
        items.append(item)
    return items


class Target:
    def __init__(self, name):
        self.name = name
        self.type = ""
        self.source_dir = ""
        self.sources = []
        self.includes = []            # INCLUDE_DIRECTORIES: what it compiles with, its own
        self.interface_includes = []  # INTERFACE_INCLUDE_DIRECTORIES: what it passes on
        self.links = []
        self.interface_links = []


def read_graph(path):
    targets = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t", 2)
            if len(parts) != 3:
                continue
            name, prop, value = parts
            t = targets.setdefault(name, Target(name))
            if prop == "TYPE":
                t.type = value
            elif prop == "SOURCE_DIR":
                t.source_dir = os.path.normpath(value)
            elif prop == "SOURCES":
                t.sources = [os.path.normpath(os.path.join(t.source_dir, s)) for s in plain_items(value)]
            elif prop == "INCLUDE_DIRECTORIES":
                t.includes = [os.path.normpath(d) for d in plain_items(value)]
            elif prop == "INTERFACE_INCLUDE_DIRECTORIES":
                t.interface_includes = [os.path.normpath(d) for d in plain_items(value)]
            elif prop == "LINK_LIBRARIES":
                t.links = plain_items(value)
            elif prop == "INTERFACE_LINK_LIBRARIES":
                t.interface_links = plain_items(value)
    # Sources are read relative to the target's folder, known only once the file is read.
    for t in targets.values():
        t.sources = [s if os.path.isabs(s) else os.path.normpath(os.path.join(t.source_dir, s)) for s in t.sources]
    return targets


def passed_on(targets, name, memo):
    """The targets whose headers a target that links `name` may include: `name` and what it
    passes on (its interface links, followed)."""
    if name in memo:
        return memo[name]
    memo[name] = {name}
    result = {name}
    t = targets.get(name)
    if t:
        for dep in t.interface_links:
            if dep in targets:
                result |= passed_on(targets, dep, memo)
    memo[name] = result
    return result


def linked(targets, name, memo):
    """The targets whose headers `name` may include: itself and everything its links pass on."""
    t = targets[name]
    result = {name}
    for dep in t.links + t.interface_links:
        if dep in targets:
            result |= passed_on(targets, dep, memo)
    return result


def within(path, folder):
    return path == folder or path.startswith(folder.rstrip("/") + "/")


class Owners:
    def __init__(self, targets, source_dir, build_dir):
        self.targets = targets
        self.source_dir = source_dir
        self.build_dir = build_dir
        # Include folder -> its owners: the targets that pass it on, or where none does, the
        # targets that declare it for themselves.
        public = collections.defaultdict(set)
        private = collections.defaultdict(set)
        for t in targets.values():
            for d in t.interface_includes:
                public[d].add(t.name)
            for d in t.includes:
                private[d].add(t.name)
        self.roots = {}
        for d in set(public) | set(private):
            if within(d, source_dir) and not within(d, build_dir):
                self.roots[d] = public.get(d) or private[d]
        self.by_folder = collections.defaultdict(set)  # folder -> targets with sources there
        for t in targets.values():
            for s in t.sources:
                self.by_folder[os.path.dirname(s)].add(t.name)
        self.memo = {}

    def in_tree(self, path):
        return within(path, self.source_dir) and not within(path, self.build_dir)

    def of(self, header):
        best = None
        for root in self.roots:
            if within(header, root) and (best is None or len(root) > len(best)):
                best = root
        if best is not None:
            return self.roots[best]
        return self.by_folder.get(os.path.dirname(header), set())


def read_deps(build_dir):
    out = subprocess.run(["ninja", "-C", build_dir, "-t", "deps"], check=True, capture_output=True, text=True).stdout
    deps = {}
    current = None
    for line in out.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            current = line.split(":", 1)[0]
            deps[current] = []
        elif current is not None:
            deps[current].append(line.strip())
    return deps


TARGET_OF_OBJECT = re.compile(r"CMakeFiles/([^/]+)\.dir/")


def check(build_dir):
    build_dir = os.path.realpath(build_dir)
    cache_file = os.path.join(build_dir, "CMakeCache.txt")
    if not os.path.isfile(cache_file):
        sys.exit(f"check-include-deps: {build_dir} is not a configured build folder")
    cache = open(cache_file, encoding="utf-8").read()
    source_dir = os.path.realpath(re.search(r"^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$", cache, re.M).group(1))
    graph_file = os.path.join(build_dir, "zo-target-graph.txt")
    if not os.path.isfile(graph_file):
        sys.exit(f"check-include-deps: {graph_file} is missing: configure the build folder again "
                 f"(cmake/TargetGraph.cmake writes it)")
    targets = read_graph(graph_file)
    owners = Owners(targets, source_dir, build_dir)
    findings = []
    allowed_memo = {}

    def allowed(name):
        if name not in allowed_memo:
            allowed_memo[name] = linked(targets, name, owners.memo)
        return allowed_memo[name]

    # Include folders: only inside the target's own folder; a public one declared once.
    for t in sorted(targets.values(), key=lambda t: t.name):
        for d in sorted(set(t.includes) | set(t.interface_includes)):
            if owners.in_tree(d) and t.source_dir and not within(d, t.source_dir):
                findings.append(f"{t.name}: declares the include folder {os.path.relpath(d, source_dir)} "
                                f"outside its own folder {os.path.relpath(t.source_dir, source_dir)}: "
                                f"link the target that owns those headers")
    public = collections.defaultdict(set)
    for t in targets.values():
        for d in t.interface_includes:
            if owners.in_tree(d):
                public[d].add(t.name)
    for d, names in sorted(public.items()):
        if len(names) > 1:
            findings.append(f"{', '.join(sorted(names))}: share the public include folder "
                            f"{os.path.relpath(d, source_dir)}: give each target a root of its own")

    # Object files: every header they read belongs to the target or to one it links (each
    # header named once for each target, at the first object file that reads it).
    named = set()
    for obj, headers in sorted(read_deps(build_dir).items()):
        m = TARGET_OF_OBJECT.search(obj)
        if not m or m.group(1) not in targets:
            continue
        name = m.group(1)
        ok = allowed(name)
        own_folders = {os.path.dirname(src) for src in targets[name].sources}
        for h in headers:
            path = os.path.realpath(os.path.join(build_dir, h))
            # The compiled source itself, and headers beside the target's own sources, are its own.
            if not path.endswith(HEADER_SUFFIXES) or not owners.in_tree(path) or os.path.dirname(path) in own_folders:
                continue
            own = owners.of(path)
            if own and not (own & ok) and (name, path) not in named:
                named.add((name, path))
                findings.append(f"{obj}: includes {os.path.relpath(path, source_dir)} of "
                                f"{', '.join(sorted(own))}, which {name} does not link")

    # Headers: each includes only headers of its owner and of what the owner links.
    all_roots = sorted(owners.roots, key=len, reverse=True)
    headers = set()
    for d in owners.roots:
        for base, dirs, files in os.walk(d):
            dirs[:] = [x for x in dirs if not within(os.path.join(base, x), build_dir)]
            headers.update(os.path.join(base, f) for f in files if f.endswith(HEADER_SUFFIXES))
    for header in sorted(headers):
        own = owners.of(header)
        if not own:
            continue
        ok = set()
        for o in own:
            ok |= allowed(o)
        try:
            text = open(header, encoding="utf-8", errors="replace").read()
        except OSError:
            continue
        for quote, spelled in INCLUDE_LINE.findall(text):
            candidates = []
            if quote == '"':
                candidates.append(os.path.normpath(os.path.join(os.path.dirname(header), spelled)))
            candidates += [os.path.normpath(os.path.join(r, spelled)) for r in all_roots]
            found = [c for c in candidates if os.path.isfile(c)]
            if not found:
                continue
            good = [c for c in found if owners.of(c) & ok]
            if good:
                continue
            target_owners = owners.of(found[0])
            if target_owners:
                findings.append(f"{os.path.relpath(header, source_dir)} (of {', '.join(sorted(own))}): includes "
                                f"{os.path.relpath(found[0], source_dir)} of {', '.join(sorted(target_owners))}, "
                                f"which it does not link")

    # The declared link graph has no cycle.
    graph = {n: [d for d in t.links + t.interface_links if d in targets] for n, t in targets.items()}
    index, low, stack, on_stack, counter = {}, {}, [], set(), [0]
    sys.setrecursionlimit(10000)

    def strong(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in graph[v]:
            if w not in index:
                strong(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                findings.append(f"link cycle: {' -> '.join(sorted(component))}")

    for v in sorted(graph):
        if v not in index:
            strong(v)
    return findings


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    findings = check(sys.argv[1])
    seen = set()
    for f in findings:
        if f not in seen:
            seen.add(f)
            print(f)
    if findings:
        print(f"check-include-deps: {len(seen)} findings", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
