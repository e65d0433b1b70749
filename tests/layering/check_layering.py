#!/usr/bin/env python3
"""Checks that every module of the app includes only headers of the modules it may use.

Each source folder belongs to one module; a module may include its own headers and those of the
modules listed for it (and of what those may use, transitively). A quoted include is resolved the way
the build resolves it (next to the file, then from src/zeq, src/platform and the libraries' own
folders); an include that resolves to a file of a module not allowed is reported with its line.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..'))

# Module of a file: the longest matching folder (relative to the project root) wins.
FOLDERS = {
    'src/platform': 'platform',
    'src/zeq/tools': 'tools',
    'src/zeq/uikit': 'kit',
    'src/zeq/app/controls/draw': 'draw',
    'src/zeq/app/replay': 'replay',
    'src/zeq/app': 'core',
    'src/zeq/app/account': 'account',
    'src/zeq/app/exam': 'exam',
    'src/zeq/app/results': 'results',
    'src/zeq/app/lessons': 'lessons',
    'src/zeq/app/controls/media': 'media',
    'src/zeq/app/web': 'web',
    'src/zeq/app/scenario': 'scenario',
    'src/zeq/ZEQ.h': 'app',
    'src/zeq/ZEQ.cpp': 'app',
    'src/zeq/app/AppScreens.h': 'app',
    'src/zeq/app/AppScreens.cpp': 'app',
}

# What each module may include besides itself; what stands above is never below.
USES = {
    'platform': [],
    'tools': ['platform'],
    'kit': ['tools'],
    'draw': ['tools', 'platform'],
    'replay': ['draw'],
    'core': ['kit'],
    'account': ['core'],
    'exam': ['core', 'draw'],
    'results': ['exam'],
    'lessons': ['core', 'replay'],
    'media': ['core', 'replay', 'lessons'],
    'web': ['core'],
    'scenario': ['platform'],
    'app': ['account', 'exam', 'results', 'lessons', 'media', 'web'],
}

# Folders searched for an include that is not next to the file (the libraries' public folders).
SEARCH = ['src/zeq', 'src/platform', 'src/platform/movie', 'src/platform/paint', 'src/platform/net',
          'src/zeq/app/controls/draw', 'src/zeq/app/replay', 'src/zeq/tools']


def module_of(rel):
    best = None
    for folder, module in FOLDERS.items():
        if rel == folder or rel.startswith(folder + '/'):
            if best is None or len(folder) > len(best[0]):
                best = (folder, module)
    return best[1] if best else None


def allowed(module):
    seen, todo = set(), [module]
    while todo:
        m = todo.pop()
        if m in seen:
            continue
        seen.add(m)
        todo.extend(USES.get(m, []))
    return seen


def resolve(including, path):
    for base in [os.path.dirname(including)] + [os.path.join(ROOT, s) for s in SEARCH]:
        candidate = os.path.normpath(os.path.join(base, path))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, ROOT)
    return None


def main():
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    faults = []
    for top in ('src/zeq', 'src/platform'):
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for name in files:
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, ROOT)
                if '/fuzz/' in rel:
                    continue
                module = module_of(rel)
                may = allowed(module)
                with open(path, encoding='utf-8') as source:
                    for number, line in enumerate(source, 1):
                        m = include.match(line)
                        if not m:
                            continue
                        target = resolve(path, m.group(1))
                        if target is None:
                            continue  # a generated or a Qt header
                        other = module_of(target)
                        if other and other not in may:
                            faults.append(f'{rel}:{number}: {module} includes {m.group(1)} of {other}')
    for fault in faults:
        print(fault)
    print(f'layering: {len(faults)} includes across the modules\' rules')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
