#!/usr/bin/env python3
"""Block-level write recorder and replayer for the crash-consistency test.

record MOUNTPOINT LOG BACKING...: exposes each BACKING as MOUNTPOINT/disk0,
disk1, ... through FUSE (in the foreground) and appends to LOG, in the order
the kernel sends them, every write (disk, offset and bytes) and every fsync
or flush: one order for all disks, as one power cut ends them all.

replay LOG OUT_DIR MAX_STATES BASE...: writes states of the BASE images
after prefixes of the recorded writes as OUT_DIR/state-N-D.img, one state
at a time: it prints the prefix, whether it ends at a flush, and the state's
images, and waits for a line on standard input before it writes the next,
so the caller checks each state and removes it. Every prefix is replayed
when there are at most MAX_STATES; otherwise an even sample of them and
always every prefix that ends at a flush, and the full log.
"""
import os
import shutil
import struct
import sys

WRITE, FLUSH = b"W", b"F"
HEADER = struct.Struct("<cBQI")


def record(mountpoint, log_path, backings):
    import errno
    import stat
    import threading
    from fusepy import FUSE, FuseOSError, Operations

    fds = {f"/disk{n}": (n, os.open(b, os.O_RDWR)) for n, b in enumerate(backings)}
    log = open(log_path, "ab", buffering=0)
    lock = threading.Lock()

    def note(kind, disk=0, offset=0, data=b""):
        with lock:
            log.write(HEADER.pack(kind, disk, offset, len(data)) + data)

    def disk(path):
        if path not in fds:
            raise FuseOSError(errno.ENOENT)
        return fds[path]

    class Recorder(Operations):
        def getattr(self, path, fh=None):
            if path == "/":
                return {"st_mode": stat.S_IFDIR | 0o755, "st_nlink": 2}
            st = os.fstat(disk(path)[1])
            return {"st_mode": stat.S_IFREG | 0o600, "st_nlink": 1,
                    "st_size": st.st_size, "st_mtime": st.st_mtime,
                    "st_ctime": st.st_ctime, "st_atime": st.st_atime}

        def readdir(self, path, fh):
            return [".", ".."] + [name[1:] for name in fds]

        def open(self, path, flags):
            disk(path)
            return 0

        def read(self, path, size, offset, fh):
            return os.pread(disk(path)[1], size, offset)

        def write(self, path, data, offset, fh):
            n, fd = disk(path)
            # The log line goes first: what the images hold is always a
            # prefix of the log or the log itself.
            note(WRITE, n, offset, data)
            return os.pwrite(fd, data, offset)

        def truncate(self, path, length, fh=None):
            raise FuseOSError(errno.EPERM)

        def fsync(self, path, datasync, fh):
            note(FLUSH, disk(path)[0])
            return 0

        def flush(self, path, fh):
            note(FLUSH, disk(path)[0])
            return 0

    FUSE(Recorder(), mountpoint, foreground=True, nothreads=True, allow_other=True)


def entries(log_path):
    with open(log_path, "rb") as log:
        while True:
            head = log.read(HEADER.size)
            if len(head) < HEADER.size:
                return
            kind, disk, offset, length = HEADER.unpack(head)
            yield kind, disk, offset, log.read(length)


def replay(log_path, out_dir, max_states, bases):
    log = list(entries(log_path))
    writes = [(n, o, d) for k, n, o, d in log if k == WRITE]
    # Prefix p = the first p writes. A flush after write p-1 makes p a
    # prefix that ends at a flush.
    at_flush, count = set(), 0
    for kind, _, _, _ in log:
        if kind == WRITE:
            count += 1
        else:
            at_flush.add(count)
    total = len(writes)
    if total + 1 <= max_states:
        chosen = set(range(total + 1))
    else:
        step = total / max_states
        chosen = {int(i * step) for i in range(max_states)} | at_flush | {total}
    print(f"writes {total} flushes {len(at_flush)} states {len(chosen)}", flush=True)
    works = [os.path.join(out_dir, f"work-{d}.img") for d in range(len(bases))]
    fds = []
    for base, work in zip(bases, works):
        shutil.copyfile(base, work)
        fds.append(os.open(work, os.O_RDWR))
    done = 0
    for n, prefix in enumerate(sorted(chosen)):
        while done < prefix:
            disk, offset, data = writes[done]
            os.pwrite(fds[disk], data, offset)
            done += 1
        states = [os.path.join(out_dir, f"state-{n}-{d}.img") for d in range(len(bases))]
        for work, state in zip(works, states):
            shutil.copyfile(work, state)
        kind = "flush" if prefix in at_flush else "-"
        print(f"{prefix} {kind} {' '.join(states)}", flush=True)
        if not sys.stdin.readline():
            break
    for fd, work in zip(fds, works):
        os.close(fd)
        os.unlink(work)


if __name__ == "__main__":
    if sys.argv[1] == "record":
        record(sys.argv[2], sys.argv[3], sys.argv[4:])
    elif sys.argv[1] == "replay":
        replay(sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5:])
    else:
        sys.exit(f"usage: {sys.argv[0]} record|replay ...")
