#!/usr/bin/python3
"""The layering rules on what the compiler and CMake make of the tree, whatever a file's name,
spelling, include folder or link: tools/check-layers.sh runs it once its reading of the text
passes.

CMake configures BUILD (no build: no include of the tree is generated at build time), with clang,
the compile commands and its file API on. Each compile command runs with its own flags through
the preprocessor alone, which names every include it resolves, those it skips as already read
too (-fshow-skipped-includes; gcc's -H leaves them out), and, for a command that forces
includes, the files it enters (line markers of -E). Every file is judged by its real path
(links resolved): a file of a layer reaches, directly or through files outside the layers, no
header of a higher layer, save a compiled source with the header tools/layering-allow.txt pairs
it with. A target that compiles framework sources compiles no game source and links no target
that does.

Usage: check-layers-compiled.py ROOT BUILD JOBS
Prints one line a finding and exits 1, or a summary line when there is none.
"""
import concurrent.futures
import glob
import json
import os
import re
import shlex
import subprocess
import sys

ALLOW = "tools/layering-allow.txt"
LAYERS = ["framework/core/", "framework/media/", "framework/stage/", "framework/dialogs/",
          "framework/shell/", "mahjong/board/", "mahjong/scene/", "mahjong/screen/",
          "mahjong/screens/", "mahjong/app/"]
FRAMEWORK_TOP = LAYERS.index("framework/shell/")
# Flags whose value is the next argument and that name the command's outputs: the preprocessor
# writes none of them.
OUTPUT_FLAGS = {"-o", "-MF", "-MT", "-MQ"}
DROPPED_FLAGS = {"-c", "-MD", "-MMD", "-MP"}
FORCING_FLAGS = ("-include", "--include", "-imacros", "--imacros")
TREE_LINE = re.compile(r"(\.+) (.*)")
MARKER_LINE = re.compile(r'# \d+ "((?:[^"\\]|\\.)*)"((?: \d+)*)')


class Tree:
    """Real paths, their layers and how reports name them."""

    def __init__(self, root):
        self.root = os.path.realpath(root)
        self.real = {}

    def resolve(self, folder, path):
        key = (folder, path)
        if key not in self.real:
            self.real[key] = os.path.realpath(os.path.join(folder, path))
        return self.real[key]

    def name(self, real):
        relative = os.path.relpath(real, self.root)
        return real if relative.startswith("..") else relative

    def layer(self, real):
        relative = self.name(real)
        for level, folder in enumerate(LAYERS):
            if relative.startswith(folder):
                return level
        return None


def read_allow(root):
    """The allow list's pairs and their line numbers; its form is checked by the text pass."""
    pairs = {}
    with open(os.path.join(root, ALLOW), encoding="utf-8") as listed:
        for number, line in enumerate(listed, 1):
            fields = line.split("#", 1)[0].split()
            if len(fields) == 2:
                pairs.setdefault(tuple(fields), number)
    return pairs


def configure(root, build):
    # Asked for clang, CMake would wipe the cache of a folder configured with another compiler:
    # the check keeps a folder of its own.
    cache = os.path.join(build, "CMakeCache.txt")
    if os.path.isfile(cache):
        with open(cache, encoding="utf-8", errors="replace") as cached:
            compilers = [line.split("=", 1)[1].strip() for line in cached
                         if line.startswith("CMAKE_CXX_COMPILER:")]
        if compilers and "clang" not in os.path.basename(compilers[0]):
            print("layering check: %s is configured with %s; the check keeps a folder of its own"
                  " (--build)" % (build, compilers[0]))
            sys.exit(1)
    query = os.path.join(build, ".cmake", "api", "v1", "query", "codemodel-v2")
    os.makedirs(os.path.dirname(query), exist_ok=True)
    open(query, "a", encoding="utf-8").close()
    # An earlier run's replies would read as this one's.
    for old in glob.glob(os.path.join(build, ".cmake", "api", "v1", "reply", "*")):
        os.remove(old)
    result = subprocess.run(["cmake", "-S", root, "-B", build, "-DCMAKE_C_COMPILER=clang",
                             "-DCMAKE_CXX_COMPILER=clang++", "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"],
                            capture_output=True, text=True, check=False)
    if result.returncode:
        tail = (result.stdout + result.stderr).strip().splitlines()[-15:]
        print("layering check: cmake could not configure %s:\n%s" % (build, "\n".join(tail)))
        sys.exit(1)


def preprocessor_command(entry):
    """The entry's own command, made to preprocess only and print the includes it follows."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    if "clang" not in os.path.basename(words[0]):
        raise SystemExit("layering check: %s is compiled by %s, not clang" % (entry["file"],
                                                                              words[0]))
    kept = [words[0]]
    rest = iter(words[1:])
    for word in rest:
        if word in OUTPUT_FLAGS:
            next(rest, None)
        elif word not in DROPPED_FLAGS:
            kept.append(word)
    forced = any(word.startswith(FORCING_FLAGS) for word in kept)
    # Warnings are the compile's business, not this one's (-w): what is left on the error
    # stream is the include tree and the errors.
    kept += ["-E", "-H", "-fshow-skipped-includes", "-w"]
    if not forced:
        kept += ["-o", os.devnull]
    return kept, forced


def preprocess(entry):
    command, forced = preprocessor_command(entry)
    result = subprocess.run(command, cwd=entry["directory"], capture_output=True, text=True,
                            check=False)
    return result, forced


def include_graph(tree, entry, result, forced):
    """The compile's main file and, for each file it reaches, the files that include it."""
    folder = entry["directory"]
    main = tree.resolve(folder, entry["file"])
    parents = {}

    def edge(parent, child):
        if parent != child:
            parents.setdefault(child, set()).add(parent)

    stack = [main]
    for line in result.stderr.splitlines():
        found = TREE_LINE.fullmatch(line)
        if not found:
            continue
        depth = len(found.group(1))
        child = tree.resolve(folder, found.group(2))
        del stack[depth:]
        if len(stack) == depth:
            edge(stack[-1], child)
            stack.append(child)
    if forced:
        # Files forced in from the command line come before the main file, where -H is silent;
        # the line markers of the output name them as the compiler enters them.
        stack = [main]
        for line in result.stdout.splitlines():
            if not line.startswith("# "):
                continue
            found = MARKER_LINE.fullmatch(line)
            if not found:
                continue
            flags = found.group(2).split()
            spelled = re.sub(r"\\(.)", r"\1", found.group(1))
            child = main if spelled.startswith("<") else tree.resolve(folder, spelled)
            if "1" in flags:
                edge(stack[-1], child)
                stack.append(child)
            elif "2" in flags and len(stack) > 1:
                stack.pop()
    return main, parents


def upward_reaches(tree, main, parents):
    """(file, higher header, files between) for each file of a layer that reaches a header of a
    higher layer directly or through files outside the layers, walking back from each header."""
    found = []
    for header in parents:
        above = tree.layer(header)
        if above is None:
            continue
        seen = {header}
        walk = [(header, ())]
        while walk:
            node, between = walk.pop()
            for parent in sorted(parents.get(node, ())):
                if parent in seen:
                    continue
                seen.add(parent)
                level = tree.layer(parent)
                if level is None:
                    walk.append((parent, (parent,) + between))
                elif level < above:
                    found.append((parent, header, between, parent == main))
    return found


def include_findings(tree, allowed, entries, jobs):
    used = set()
    findings = {}
    reached = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(preprocess, entries))
    for entry, (result, forced) in zip(entries, results):
        if result.returncode:
            errors = [line for line in result.stderr.splitlines()
                      if not TREE_LINE.fullmatch(line)]
            where = tree.name(tree.resolve(entry["directory"], entry["file"]))
            findings[(where, "")] = "%s: the preprocessor failed: %s" % (
                where, errors[0] if errors else "code %d" % result.returncode)
            continue
        main, parents = include_graph(tree, entry, result, forced)
        reached.update(node for node in parents if tree.layer(node) is not None)
        if tree.layer(main) is not None:
            reached.add(main)
        for source, header, between, compiled in upward_reaches(tree, main, parents):
            pair = (tree.name(source), tree.name(header))
            if compiled and pair in allowed:
                used.add(pair)
                continue
            key = (pair, compiled)
            if key in findings:
                continue
            through = ""
            if between:
                through = " through " + ", ".join('"%s"' % tree.name(node) for node in between)
            if compiled:
                verb = "reaches" if between else "includes"
                findings[key] = '%s: %s a higher layer: "%s"%s (not listed with it in %s)' % (
                    pair[0], verb, pair[1], through, ALLOW)
            else:
                verb = "reaches" if between else "includes"
                findings[key] = '%s: a header %s a higher layer: "%s"%s' % (
                    pair[0], verb, pair[1], through)
    reports = sorted(findings.values())
    for pair, number in sorted(allowed.items(), key=lambda item: item[1]):
        if pair not in used:
            reports.append('%s:%d: "%s %s" is no longer an upward include the compiler follows;'
                           " take it off" % (ALLOW, number, pair[0], pair[1]))
    return reports, reached


def package(level):
    return "framework" if level <= FRAMEWORK_TOP else "game"


def target_findings(tree, build):
    """Targets that compile framework sources beside game ones, or link a target of the game."""
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    indexes = sorted(glob.glob(os.path.join(reply, "index-*.json")))
    if not indexes:
        return ["layering check: cmake gave no reply to its file API in %s" % reply], 0
    with open(indexes[-1], encoding="utf-8") as index_file:
        index = json.load(index_file)
    model_file = next(item["jsonFile"] for item in index["objects"] if item["kind"] == "codemodel")
    with open(os.path.join(reply, model_file), encoding="utf-8") as model_json:
        model = json.load(model_json)
    source_root = model["paths"]["source"]
    targets = {}
    for listed in model["configurations"][0]["targets"]:
        with open(os.path.join(reply, listed["jsonFile"]), encoding="utf-8") as target_json:
            targets[listed["id"]] = json.load(target_json)

    def where(target, backtrace):
        # A static library's links come without the line that made them: its own line then.
        graph = target.get("backtraceGraph")
        if backtrace is None:
            backtrace = target.get("backtrace")
        if graph is None or backtrace is None:
            return 'target "%s"' % target["name"]
        node = graph["nodes"][backtrace]
        place = tree.name(tree.resolve(source_root, graph["files"][node["file"]]))
        return "%s:%d" % (place, node.get("line", 0))

    def command(target, backtrace):
        graph = target.get("backtraceGraph")
        if graph is None or backtrace is None:
            return ""
        node = graph["nodes"][backtrace]
        return graph["commands"][node["command"]] if "command" in node else ""

    sources = {}
    artifacts = {}
    for key, target in targets.items():
        compiled = {"framework": [], "game": []}
        for source in target.get("sources", []):
            if "compileGroupIndex" not in source:
                continue
            real = tree.resolve(source_root, source["path"])
            level = tree.layer(real)
            if level is not None:
                compiled[package(level)].append((real, source.get("backtrace")))
        sources[key] = compiled
        for artifact in target.get("artifacts", []):
            real = tree.resolve(build, artifact["path"])
            artifacts[real] = key
            artifacts["-l" + re.sub(r"^lib|\.(so|a)$", "", os.path.basename(real))] = key

    reports = []
    links = {}
    for key, target in targets.items():
        direct = {}
        for dependency in target.get("dependencies", []):
            # An order of building is not a link.
            if command(target, dependency.get("backtrace")) != "add_dependencies":
                direct.setdefault(dependency["id"], dependency.get("backtrace"))
        for fragment in target.get("link", {}).get("commandFragments", []):
            if fragment.get("role") != "libraries":
                continue
            named = fragment["fragment"].strip('"')
            linked = artifacts.get(named) or artifacts.get(tree.resolve(build, named))
            if linked is not None and linked != key:
                direct.setdefault(linked, fragment.get("backtrace"))
        links[key] = direct

    for key, target in targets.items():
        compiled = sources[key]
        if not compiled["framework"]:
            continue
        if compiled["game"]:
            # The fewer side is the one that strayed in.
            odd, home = ("game", "framework")
            if len(compiled["game"]) > len(compiled["framework"]):
                odd, home = home, odd
            for real, backtrace in compiled[odd]:
                reports.append('%s: target "%s" compiles a %s source beside %s sources: "%s"' % (
                    where(target, backtrace), target["name"], odd, home, tree.name(real)))
        for first, backtrace in links[key].items():
            seen = {key, first}
            walk = [first]
            while walk:
                linked = walk.pop()
                if sources[linked]["game"]:
                    through = "" if linked == first else ' (through "%s")' % (
                        targets[first]["name"])
                    reports.append('%s: target "%s" links "%s"%s, which compiles game sources' % (
                        where(target, backtrace), target["name"], targets[linked]["name"],
                        through))
                for further in links[linked]:
                    if further not in seen:
                        seen.add(further)
                        walk.append(further)
    return sorted(set(reports)), len(targets)


def main():
    root, build, jobs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    tree = Tree(root)
    allowed = read_allow(root)
    configure(root, build)
    commands = os.path.join(build, "compile_commands.json")
    if not os.path.isfile(commands):
        print("layering check: cmake wrote no %s" % commands)
        return 1
    with open(commands, encoding="utf-8") as listed:
        entries = json.load(listed)
    reports, reached = include_findings(tree, allowed, entries, jobs)
    linked, target_count = target_findings(tree, build)
    reports += linked
    for report in reports:
        print(report)
    if reports:
        return 1
    print("%d compile commands preprocessed, %d files of the layers reached, %d targets" % (
        len(entries), len(reached), target_count))
    return 0


if __name__ == "__main__":
    sys.exit(main())
