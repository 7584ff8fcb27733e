#!/usr/bin/env python3
"""Block-level write recorder and replayer for the crash-consistency test.

record BACKING MOUNTPOINT LOG: exposes BACKING as MOUNTPOINT/disk through
FUSE (in the foreground) and appends to LOG, in the order the kernel sends
them, every write (offset and bytes) and every fsync or flush.

replay BASE LOG OUT_DIR MAX_STATES: writes states of BASE after prefixes of
the recorded writes as OUT_DIR/state-N.img, one at a time: it prints the
name and waits for a line on standard input before it writes the next, so
the caller checks each state and removes it. Every prefix is replayed when
there are at most MAX_STATES; otherwise an even sample of them and always
every prefix that ends at a flush, and the full log.
"""
import os
import shutil
import struct
import sys

WRITE, FLUSH = b"W", b"F"
HEADER = struct.Struct("<cQI")


def record(backing, mountpoint, log_path):
    import errno
    import stat
    import threading
    from fusepy import FUSE, FuseOSError, Operations

    fd = os.open(backing, os.O_RDWR)
    log = open(log_path, "ab", buffering=0)
    lock = threading.Lock()
    name = "/disk"

    def note(kind, offset=0, data=b""):
        with lock:
            log.write(HEADER.pack(kind, offset, len(data)) + data)

    class Recorder(Operations):
        def getattr(self, path, fh=None):
            if path == "/":
                return {"st_mode": stat.S_IFDIR | 0o755, "st_nlink": 2}
            if path != name:
                raise FuseOSError(errno.ENOENT)
            st = os.fstat(fd)
            return {"st_mode": stat.S_IFREG | 0o600, "st_nlink": 1,
                    "st_size": st.st_size, "st_mtime": st.st_mtime,
                    "st_ctime": st.st_ctime, "st_atime": st.st_atime}

        def readdir(self, path, fh):
            return [".", "..", name[1:]]

        def open(self, path, flags):
            if path != name:
                raise FuseOSError(errno.ENOENT)
            return 0

        def read(self, path, size, offset, fh):
            return os.pread(fd, size, offset)

        def write(self, path, data, offset, fh):
            # The log line goes first: what the image holds is always a
            # prefix of the log or the log itself.
            note(WRITE, offset, data)
            return os.pwrite(fd, data, offset)

        def truncate(self, path, length, fh=None):
            raise FuseOSError(errno.EPERM)

        def fsync(self, path, datasync, fh):
            note(FLUSH)
            return 0

        def flush(self, path, fh):
            note(FLUSH)
            return 0

    FUSE(Recorder(), mountpoint, foreground=True, nothreads=True, allow_other=True)


def entries(log_path):
    with open(log_path, "rb") as log:
        while True:
            head = log.read(HEADER.size)
            if len(head) < HEADER.size:
                return
            kind, offset, length = HEADER.unpack(head)
            yield kind, offset, log.read(length)


def replay(base, log_path, out_dir, max_states):
    log = list(entries(log_path))
    writes = [(o, d) for k, o, d in log if k == WRITE]
    # Prefix p = the first p writes. A flush after write p-1 makes p a
    # prefix that ends at a flush.
    at_flush, count = set(), 0
    for kind, _, _ in log:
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
    work = os.path.join(out_dir, "work.img")
    shutil.copyfile(base, work)
    fd = os.open(work, os.O_RDWR)
    done = 0
    for n, prefix in enumerate(sorted(chosen)):
        while done < prefix:
            offset, data = writes[done]
            os.pwrite(fd, data, offset)
            done += 1
        state = os.path.join(out_dir, f"state-{n}.img")
        shutil.copyfile(work, state)
        print(f"{state} {prefix} {'flush' if prefix in at_flush else '-'}", flush=True)
        if not sys.stdin.readline():
            break
    os.close(fd)
    os.unlink(work)


if __name__ == "__main__":
    if sys.argv[1] == "record":
        record(*sys.argv[2:5])
    elif sys.argv[1] == "replay":
        replay(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]))
    else:
        sys.exit(f"usage: {sys.argv[0]} record|replay ...")
