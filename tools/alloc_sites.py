#!/usr/bin/env python3
"""Lists the code that allocates, from the call stacks a benchmark wrote.

A benchmark that counts allocations (tests/bench/Allocations.h) writes the call stack of each one
it counts to FILE when run with VELTRANE_ALLOC_SITES=FILE, and its memory map to FILE.maps. This
names each stack by its first frames in our own code (library and standard-library frames are
skipped), groups equal names and prints them, most frequent first, as a count per frame when
--frames gives the number of frames measured. Build with -g for file and line numbers:

  cmake -S . -B build/bench-g -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g -DVELTRANE_BENCH=ON ...
  VELTRANE_ALLOC_SITES=/tmp/sites build/bench-g/bench/gamescreen_bench --benchmark_filter=MidSpinFrameOverMemcpy
  tools/alloc_sites.py /tmp/sites --frames 3000 --depth 2
"""
import argparse
import collections
import re
import subprocess

LIBRARY_FILES = ('new_allocator.h', 'alloc_traits.h', 'allocator.h', 'shared_ptr', 'std_function.h',
                 'hashtable', 'basic_string', 'unordered_', 'vector.tcc', 'stl_', 'move.h', 'invoke.h',
                 'Allocations.h', 'char_traits.h', 'ptr_traits.h', 'refwrap.h', 'functional')


def read_maps(path):
    maps = []
    with open(path) as f:
        for line in f:
            fields = line.split()
            if len(fields) < 6:
                continue
            lo, hi = (int(x, 16) for x in fields[0].split('-'))
            maps.append((lo, hi, int(fields[2], 16), fields[5]))
    return maps


def symbolize(addresses, maps):
    """Each address to its frames, innermost first: (function, file:line), inlined frames included."""
    by_object = collections.defaultdict(list)
    for a in addresses:
        x = int(a, 16)
        for lo, hi, offset, path in maps:
            if lo <= x < hi:
                by_object[path].append((a, x - lo + offset - 1))  # the call, not the return address
                break
    names = {}
    for path, items in by_object.items():
        out = subprocess.run(['addr2line', '-a', '-f', '-C', '-i', '-e', path] + [hex(o) for _, o in items],
                             capture_output=True, text=True).stdout.split('\n')
        frames, i = [], 0
        while i < len(out):
            if re.fullmatch(r'0x[0-9a-f]+', out[i]):
                frames.append([])
                i += 1
            elif out[i] and i + 1 < len(out) and frames:
                frames[-1].append((out[i], out[i + 1].split('/')[-1].split(' ')[0]))
                i += 2
            else:
                i += 1
        base = path.split('/')[-1]
        for (a, _), f in zip(items, frames):
            names[a] = [x for x in f if not x[0].startswith('??')] or [(base, '')]
    return names


def own(frame):
    function, where = frame
    if function.startswith(('std::', 'void std::', 'operator new', '__gnu', 'BenchAllocations', 'SDL_', 'TTF_')):
        return False
    if where.startswith(LIBRARY_FILES) or not where or where.startswith('??'):
        return False
    return '.so' not in function


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument('file')
    p.add_argument('--depth', type=int, default=1, help='own frames that name a stack (default 1)')
    p.add_argument('--top', type=int, default=60, help='names to print (default 60)')
    p.add_argument('--frames', type=float, default=0, help='frames measured: print counts per frame')
    args = p.parse_args()
    stacks = []
    with open(args.file) as f:
        for line in f:
            fields = line.split()
            if fields and fields[0] == 'S':
                stacks.append(fields[1:])
    names = symbolize(sorted({a for s in stacks for a in s}), read_maps(args.file + '.maps'))
    groups = collections.Counter()
    for s in stacks:
        frames = [fr for a in s for fr in names.get(a, [])]
        mine = [f'{fn.split("(")[0][:100]} ({where})' for fn, where in frames if own((fn, where))]
        groups[' <- '.join(mine[:args.depth]) or '(no frame of ours)'] += 1
    total = sum(groups.values())
    scale = args.frames or 1
    print(f'{total} allocations' + (f', {total / scale:.3f} a frame' if args.frames else ''))
    for name, count in groups.most_common(args.top):
        print(f'{count / scale:9.3f}  {name}' if args.frames else f'{count:7d}  {name}')


if __name__ == '__main__':
    main()
