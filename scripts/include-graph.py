#!/usr/bin/env python3
"""Prints the folder-level include graph of src/ and fails on a cycle.

Each node is a folder such as core/search or app/shell; an edge A -> B means a file in A
includes a header of B. The check fails (exit 1) when two or more folders reach each other
through their includes, or when core includes anything of app. With --dot the graph is printed
in Graphviz form instead of as a list.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:core|app)/[^/"]+)/[^"]+"', re.M)


def folder_of(root, path):
    rel = os.path.relpath(path, root).replace(os.sep, "/")
    parts = rel.split("/")
    if len(parts) >= 3 and parts[0] in ("core", "app"):
        return parts[0] + "/" + parts[1]
    return None


def build_graph(root):
    graph = {}
    for dirpath, _, files in os.walk(root):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            node = folder_of(root, path)
            if node is None:
                continue
            edges = graph.setdefault(node, {})
            with open(path, encoding="utf-8", errors="replace") as f:
                for target in INCLUDE.findall(f.read()):
                    if target != node:
                        edges.setdefault(target, []).append(os.path.relpath(path, root))
    return graph


def strongly_connected(graph):
    """Tarjan's algorithm, iteratively: the components with more than one folder."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = [0]
    nodes = set(graph) | {t for edges in graph.values() for t in edges}
    for start in sorted(nodes):
        if start in index:
            continue
        work = [(start, iter(sorted(graph.get(start, {}))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, {})))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    result.append(sorted(component))
    return result


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    graph = build_graph(root)
    if "--dot" in sys.argv:
        print("digraph includes {")
        for node in sorted(graph):
            for target in sorted(graph[node]):
                print(f'  "{node}" -> "{target}";')
        print("}")
    else:
        for node in sorted(graph):
            print(f"{node} -> {', '.join(sorted(graph[node])) or '(nothing)'}")
    failed = False
    for component in strongly_connected(graph):
        failed = True
        print(f"\ncycle between: {', '.join(component)}", file=sys.stderr)
        for a in component:
            for b in component:
                for source in sorted(set(graph.get(a, {}).get(b, [])))[:3]:
                    print(f"  {a} -> {b}: {source}", file=sys.stderr)
    for node in sorted(graph):
        if node.startswith("core/"):
            for target in sorted(graph[node]):
                if target.startswith("app/"):
                    failed = True
                    print(f"\ncore includes app: {node} -> {target}: {graph[node][target][0]}", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
