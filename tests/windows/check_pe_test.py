#!/usr/bin/python3
"""Shows that check_pe.py catches each fault it exists for: a good program passes, and a copy of it
with one fault put in fails with the message that names that fault.

    check_pe_test.py GOOD_EXE [check_pe.py options]
"""

import os
import sys
import unittest

import pefile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_pe  # noqa: E402

GOOD_EXE = None
ARGS = None


def resource_entry(pe, kind, key):
    """The directory entry of one language of resource (kind, key)."""
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if type_entry.id != kind:
            continue
        for entry in type_entry.directory.entries:
            if entry.id == key:
                return entry.directory.entries[0]
    raise LookupError(f"no resource {kind}/{key}")


def resource_offset(pe, kind, key):
    return pe.get_offset_from_rva(resource_entry(pe, kind, key).data.struct.OffsetToData)


def replace_in(data, start, end, old, new):
    assert len(old) == len(new)
    at = data.find(old, start, end)
    assert at >= 0, f"{old!r} not found"
    data[at:at + len(old)] = new


# Each fault: what it does to the file's bytes, and a text that the failure message contains.
def console_subsystem(pe, data):
    offset = pe.OPTIONAL_HEADER.get_field_absolute_offset("Subsystem")
    data[offset:offset + 2] = (3).to_bytes(2, "little")


def imports_a_runtime_dll(pe, data):
    # Same length as msvcrt.dll, so nothing else moves.
    replace_in(data, 0, len(data), b"msvcrt.dll", b"libgcc.dll")


def imports_a_windows_8_function(pe, data):
    # The import's own name, renamed to one of the same length, so nothing else moves.
    for entry in pe.DIRECTORY_ENTRY_IMPORT:
        for function in entry.imports:
            if function.name == b"RemoveVectoredExceptionHandler":
                at = function.name_offset
                data[at:at + 30] = b"GetSystemTimePreciseAsFileTime"
                return
    raise LookupError("no import RemoveVectoredExceptionHandler")


def png_image(pe, data):
    offset = resource_offset(pe, check_pe.RT_ICON, 4)
    data[offset:offset + 8] = check_pe.PNG_SIGNATURE


def swapped_images(pe, data):
    group = resource_offset(pe, check_pe.RT_GROUP_ICON, 102)
    first, second = group + 6, group + 6 + 14
    data[first:first + 14], data[second:second + 14] = (data[second:second + 14],
                                                        data[first:first + 14])


def empty_alpha(pe, data):
    offset = resource_offset(pe, check_pe.RT_ICON, 7)
    for at in range(offset + 40 + 3, offset + 40 + 16 * 16 * 4, 4):
        data[at] = 0


def german_version(pe, data):
    entry = resource_entry(pe, check_pe.RT_VERSION, 1)
    offset = entry.struct.get_field_absolute_offset("Name")
    data[offset:offset + 4] = (1031).to_bytes(4, "little")


def beta_release(pe, data):
    offset = resource_offset(pe, check_pe.RT_VERSION, 1)
    replace_in(data, offset, offset + 2000, "Final".encode("utf-16-le"),
               "Alpha".encode("utf-16-le"))


def debug_flag(pe, data):
    offset = pe.VS_FIXEDFILEINFO[0].get_field_absolute_offset("FileFlags")
    data[offset:offset + 4] = (1).to_bytes(4, "little")


def system_aware_only(pe, data):
    offset = resource_offset(pe, check_pe.RT_MANIFEST, 1)
    replace_in(data, offset, offset + 4000, b"permonitorv2,permonitor", b"system,      permonitor")


def highest_available(pe, data):
    offset = resource_offset(pe, check_pe.RT_MANIFEST, 1)
    replace_in(data, offset, offset + 4000, b'"asInvoker"', b'"asAdminXX"')


def old_common_controls(pe, data):
    offset = resource_offset(pe, check_pe.RT_MANIFEST, 1)
    replace_in(data, offset, offset + 4000, b'version="6.0.0.0"', b'version="5.8.0.0"')


FAULTS = [
    (console_subsystem, "subsystem: 3, expected 2"),
    (imports_a_runtime_dll, "imports libgcc.dll"),
    (imports_a_windows_8_function, "imports GetSystemTimePreciseAsFileTime from kernel32.dll"),
    (png_image, "image 4 is stored as PNG"),
    (swapped_images, "image 1: size: (32, 32), expected (48, 48)"),
    (empty_alpha, "image 7 has an alpha channel that is empty"),
    (german_version, "version 1 is in language 1031"),
    (beta_release, "version string Release: 'Alpha', expected 'Final'"),
    (debug_flag, "file flags: 1, expected 0"),
    (system_aware_only, "dpiAwareness: 'system,      permonitor'"),
    (highest_available, "requested execution level"),
    (old_common_controls, "dependent assembly"),
]


class CheckPeTest(unittest.TestCase):
    def setUp(self):
        with open(GOOD_EXE, "rb") as good:
            self.good = good.read()

    def failures(self, data):
        return check_pe.run_checks(pefile.PE(data=bytes(data)), ARGS)[0]

    def test_the_good_program_passes(self):
        self.assertEqual(self.failures(self.good), [])

    def test_each_fault_is_named(self):
        for fault, message in FAULTS:
            if fault is imports_a_windows_8_function and not ARGS.windows_7:
                continue
            with self.subTest(fault.__name__):
                data = bytearray(self.good)
                fault(pefile.PE(data=self.good), data)
                failures = self.failures(data)
                self.assertTrue(any(message in failure for failure in failures),
                                f"no failure names {message!r}: {failures}")


if __name__ == "__main__":
    GOOD_EXE = sys.argv[1]
    ARGS = check_pe.parse_arguments(sys.argv[1:])
    unittest.main(argv=[sys.argv[0]])
