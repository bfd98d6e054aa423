#!/usr/bin/python3
"""Checks what a built Velmora.exe carries besides its code, with Debian's python3-pefile.

    check_pe.py EXE [--exe-name Velmora.exe] [--product Velmora] [--version 2.0.0.0]
                    [--release Final] [--windows-7] [--console-tool]

- a 64-bit x86-64 program of the windowed subsystem (no console);
- it imports only DLLs that every Windows from 7 SP1 on has (ALLOWED_DLLS, with the reasons);
- icon group 102 with seven images, icon resources 1 to 7 in order: 48, 32 and 16 pixels at 8 bits
  per pixel with a palette, then 256, 48, 32 and 16 pixels at 32 bits with alpha, every one an
  uncompressed bitmap, none PNG;
- the version resource: the fixed part (file and product version, OS 4, type 1, no flags, no
  date), one string table "040904b0" with its eleven strings, and the translation 0x0409, 1200;
- one manifest, id 1: identity, supported systems, asInvoker, common controls 6.0.0.0, DPI
  awareness;
- every resource in language 1033 (U.S. English);
- with --windows-7, every function it imports is one that Windows 7 SP1, the oldest system its
  manifest names, has (windows7_sp1.txt): Windows refuses to load a program that imports one it
  lacks.

With --console-tool, a console tool that ships beside the program (velmora-correct.exe): a
64-bit x86-64 program of the console subsystem that imports only those DLLs (and, with
--windows-7, only functions of Windows 7 SP1); its resources are not checked.

Prints what it found and one line per failed check; exits 1 if any check fails.
"""

import argparse
import os
import struct
import sys
import xml.etree.ElementTree as ElementTree

import pefile

# DLLs that every Windows installation from 7 SP1 on has in System32, so a program that imports
# only these runs from a bare folder:
ALLOWED_DLLS = {
    # the core of Win32: processes, files, windows, messages, drawing
    "kernel32.dll", "user32.dll", "gdi32.dll",
    # the common controls, version 6 through the manifest
    "comctl32.dll",
    # COM, which the imaging component is reached through
    "ole32.dll", "oleaut32.dll",
    # the Windows Imaging Component: PNG decoding
    "windowscodecs.dll",
    # shell folders and path helpers
    "shell32.dll", "shlwapi.dll",
    # the registry and security
    "advapi32.dll",
    # the C runtime that mingw-w64 links against by default, a system component since Windows 2000
    # (not the Universal C runtime, which Windows 7 SP1 has only with a later update)
    "msvcrt.dll",
    # visual styles and the desktop window manager
    "uxtheme.dll", "dwmapi.dll",
}
WINDOWS_7_FUNCTIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "windows7_sp1.txt")

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
RESOURCE_TYPE_NAMES = {RT_ICON: "icon", RT_GROUP_ICON: "icon group", RT_VERSION: "version",
                       RT_MANIFEST: "manifest"}
LANGUAGE_EN_US = 1033
ICON_GROUP_ID = 102
# (size in pixels, bits per pixel) of icon resources 1 to 7, in order.
ICON_IMAGES = [(48, 8), (32, 8), (16, 8), (256, 32), (48, 32), (32, 32), (16, 32)]
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
}
COMMON_CONTROLS_TOKEN = "6595b64144ccf1df"
NS = {
    "asm1": "urn:schemas-microsoft-com:asm.v1",
    "asm3": "urn:schemas-microsoft-com:asm.v3",
    "compat": "urn:schemas-microsoft-com:compatibility.v1",
    "ws2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
    "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
}


class Checker:
    def __init__(self):
        self.failures = []

    def expect(self, condition, message):
        if not condition:
            self.failures.append(message)
        return condition

    def equal(self, what, actual, expected):
        return self.expect(actual == expected, f"{what}: {actual!r}, expected {expected!r}")


def resources(pe):
    """Every resource as (type, id, language, data)."""
    found = []
    root = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    if root is None:
        return found
    for kind in root.entries:
        for entry in kind.directory.entries:
            for language in entry.directory.entries:
                rva, size = language.data.struct.OffsetToData, language.data.struct.Size
                key = entry.id if entry.name is None else str(entry.name)
                found.append((kind.id if kind.name is None else str(kind.name), key, language.id,
                              pe.get_data(rva, size)))
    return found


def check_image(check, pe, subsystem="IMAGE_SUBSYSTEM_WINDOWS_GUI"):
    check.equal("machine", hex(pe.FILE_HEADER.Machine),
                hex(pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]))
    check.equal("optional header", hex(pe.OPTIONAL_HEADER.Magic),
                hex(pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS))
    check.equal("subsystem", pe.OPTIONAL_HEADER.Subsystem, pefile.SUBSYSTEM_TYPE[subsystem])


def imported_dlls(pe):
    dlls = []
    for attribute in ("DIRECTORY_ENTRY_IMPORT", "DIRECTORY_ENTRY_DELAY_IMPORT"):
        for entry in getattr(pe, attribute, []):
            dlls.append(entry.dll.decode("ascii").lower())
    return dlls


def check_imports(check, dlls):
    for dll in dlls:
        check.expect(dll in ALLOWED_DLLS,
                     f"imports {dll}, which Windows does not have in every installation")


def imported_functions(pe):
    """(dll, function name) of every import; the name is None for an import by ordinal."""
    functions = []
    for attribute in ("DIRECTORY_ENTRY_IMPORT", "DIRECTORY_ENTRY_DELAY_IMPORT"):
        for entry in getattr(pe, attribute, []):
            dll = entry.dll.decode("ascii").lower()
            for function in entry.imports:
                functions.append((dll, function.name.decode("ascii") if function.name else None))
    return functions


def windows_7_functions():
    """(dll, function) of every function known to be in Windows 7 SP1."""
    with open(WINDOWS_7_FUNCTIONS, encoding="utf-8") as listed:
        return {tuple(line.split()) for line in listed if line.strip() and line[0] != "#"}


def check_windows_7(check, functions):
    known = windows_7_functions()
    for dll, name in functions:
        check.expect((dll, name) in known,
                     f"imports {name or 'an unnamed function'} from {dll}, which is not known to "
                     f"be in Windows 7 SP1 (windows7_sp1.txt)")


def check_languages(check, found):
    for kind, key, language, _ in found:
        check.expect(language == LANGUAGE_EN_US,
                     f"{RESOURCE_TYPE_NAMES.get(kind, kind)} {key} is in language {language}, "
                     f"not {LANGUAGE_EN_US}")


def check_icons(check, found):
    groups = {key: data for kind, key, _, data in found if kind == RT_GROUP_ICON}
    icons = {key: data for kind, key, _, data in found if kind == RT_ICON}
    check.equal("icon groups", sorted(groups), [ICON_GROUP_ID])
    group = groups.get(ICON_GROUP_ID)
    if group is None or not check.expect(len(group) >= 6, "icon group 102 is cut short"):
        return
    reserved, kind, count = struct.unpack_from("<HHH", group)
    check.equal("icon group 102 header", (reserved, kind), (0, 1))
    if not check.equal("images in icon group 102", count, len(ICON_IMAGES)):
        return
    if not check.expect(len(group) >= 6 + 14 * count, "icon group 102 is cut short"):
        return
    for index, (size, bits) in enumerate(ICON_IMAGES):
        what = f"icon group 102, image {index + 1}"
        width, height, _, _, _, bit_count, length, icon_id = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * index)
        check.equal(f"{what}: size", (width or 256, height or 256), (size, size))
        check.equal(f"{what}: bits per pixel", bit_count, bits)
        check.equal(f"{what}: icon resource", icon_id, index + 1)
        image = icons.get(icon_id)
        if not check.expect(image is not None, f"{what}: icon resource {icon_id} is missing"):
            continue
        check.equal(f"{what}: length", len(image), length)
        if not check.expect(not image.startswith(PNG_SIGNATURE), f"{what} is stored as PNG"):
            continue
        if not check.expect(len(image) >= 40, f"{what} is cut short"):
            continue
        header_size, bmp_width, bmp_height, _, bmp_bits, compression = struct.unpack_from(
            "<IiiHHI", image)
        check.equal(f"{what}: bitmap header", header_size, 40)
        check.equal(f"{what}: bitmap size", (bmp_width, bmp_height), (size, 2 * size))
        check.equal(f"{what}: bitmap bits per pixel", bmp_bits, bits)
        check.equal(f"{what}: compression", compression, 0)
        colours = 1 << bits if bits <= 8 else 0
        pixel_row = (size * bits + 31) // 32 * 4
        mask_row = (size + 31) // 32 * 4
        if check.equal(f"{what}: bytes", len(image),
                       40 + 4 * colours + size * (pixel_row + mask_row)) and bits == 32:
            pixels = image[40:40 + size * pixel_row]
            alpha = set(pixels[3::4])
            # Only an image whose alpha is all zero makes Windows fall back on the one-bit mask.
            check.expect(alpha != {0}, f"{what} has an alpha channel that is empty")


def check_version(check, pe, found, args):
    check.equal("version resources", [key for kind, key, _, _ in found if kind == RT_VERSION], [1])
    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    if not check.expect(bool(fixed), "no fixed version information"):
        return
    fixed = fixed[0]
    parts = [int(part) for part in args.version.split(".")]
    ms, ls = parts[0] << 16 | parts[1], parts[2] << 16 | parts[3]
    check.equal("file version", (fixed.FileVersionMS, fixed.FileVersionLS), (ms, ls))
    check.equal("product version", (fixed.ProductVersionMS, fixed.ProductVersionLS), (ms, ls))
    check.equal("file flags", fixed.FileFlags & fixed.FileFlagsMask, 0)
    check.equal("file OS", fixed.FileOS, 4)
    check.equal("file type", fixed.FileType, 1)
    check.equal("file date", (fixed.FileDateMS, fixed.FileDateLS), (0, 0))

    tables, translations = [], []
    for info in getattr(pe, "FileInfo", [[]])[0]:
        if info.Key == b"StringFileInfo":
            tables.extend(info.StringTable)
        elif info.Key == b"VarFileInfo":
            for var in info.Var:
                translations.extend(var.entry.items())
    check.equal("string tables", [table.LangID for table in tables], [b"040904b0"])
    check.equal("translations", translations, [(b"Translation", "0x0409 0x04b0")])
    if len(tables) != 1:
        return
    strings = {key.decode(): value.decode("utf-8") for key, value in tables[0].entries.items()}
    company = strings.get("CompanyName", "")
    short_version = ".".join(args.version.split(".")[:2])
    expected = {
        "CompanyName": company,
        "LegalCopyright": company,
        "FileVersion": args.version,
        "FileDescription": args.product,
        "ProductVersion": short_version,
        "ProductName": args.product,
        "OriginalFilename": args.exe_name,
        "InternalName": "",
        "LongVersion": strings.get("LongVersion", ""),
        "PackageInfo": args.product,
        "Release": args.release,
    }
    check.equal("version strings", sorted(strings), sorted(expected))
    for key, value in expected.items():
        check.equal(f"version string {key}", strings.get(key), value)
    check.expect(company.strip() != "", "the version strings name no company")
    check.expect(company in strings.get("LongVersion", ""),
                 "the version string LongVersion does not name the company")


def check_manifest(check, found, args):
    manifests = [(key, data) for kind, key, _, data in found if kind == RT_MANIFEST]
    if not check.equal("manifests", [key for key, _ in manifests], [1]):
        return
    try:
        root = ElementTree.fromstring(manifests[0][1])
    except ElementTree.ParseError as error:
        check.expect(False, f"the manifest is not well-formed XML: {error}")
        return
    check.equal("manifest root", root.tag, f"{{{NS['asm1']}}}assembly")

    def attributes(path):
        element = root.find(path, NS)
        check.expect(element is not None, f"the manifest has no {path}")
        return {} if element is None else element.attrib

    check.equal("assembly identity", attributes("asm1:assemblyIdentity"),
                {"type": "win32", "name": args.exe_name, "version": args.version,
                 "processorArchitecture": "*"})
    systems = {element.get("Id", "").lower() for element in
               root.findall("compat:compatibility/compat:application/compat:supportedOS", NS)}
    check.equal("supported systems", systems, SUPPORTED_OS)
    check.equal("requested execution level",
                attributes("asm3:trustInfo/asm3:security/asm3:requestedPrivileges/"
                           "asm3:requestedExecutionLevel"),
                {"level": "asInvoker", "uiAccess": "false"})
    check.equal("dependent assembly",
                attributes("asm1:dependency/asm1:dependentAssembly/asm1:assemblyIdentity"),
                {"type": "win32", "name": "Microsoft.Windows.Common-Controls",
                 "version": "6.0.0.0", "processorArchitecture": "*",
                 "publicKeyToken": COMMON_CONTROLS_TOKEN, "language": "*"})
    settings = "asm3:application/asm3:windowsSettings/"
    dpi_aware = root.find(settings + "ws2005:dpiAware", NS)
    dpi_awareness = root.find(settings + "ws2016:dpiAwareness", NS)
    check.equal("dpiAware", None if dpi_aware is None else dpi_aware.text, "True/pm")
    check.equal("dpiAwareness", None if dpi_awareness is None else dpi_awareness.text,
                "permonitorv2,permonitor")


def describe(pe, dlls, found):
    lines = [
        f"machine {pefile.MACHINE_TYPE.get(pe.FILE_HEADER.Machine, hex(pe.FILE_HEADER.Machine))}, "
        f"subsystem {pefile.SUBSYSTEM_TYPE.get(pe.OPTIONAL_HEADER.Subsystem)}, "
        f"subsystem version {pe.OPTIONAL_HEADER.MajorSubsystemVersion}."
        f"{pe.OPTIONAL_HEADER.MinorSubsystemVersion}",
        "imports " + ", ".join(dlls),
        "resources " + ", ".join(
            f"{RESOURCE_TYPE_NAMES.get(kind, kind)} {key} ({language}, {len(data)} bytes)"
            for kind, key, language, data in found),
    ]
    return lines


def run_checks(pe, args):
    """The failures, and a description of what was found."""
    check = Checker()
    dlls = imported_dlls(pe)
    found = resources(pe)
    if args.windows_7:
        check_windows_7(check, imported_functions(pe))
    if args.console_tool:
        check_image(check, pe, "IMAGE_SUBSYSTEM_WINDOWS_CUI")
        check_imports(check, dlls)
        return check.failures, describe(pe, dlls, found)
    check_image(check, pe)
    check_imports(check, dlls)
    check_languages(check, found)
    check_icons(check, found)
    check_version(check, pe, found, args)
    check_manifest(check, found, args)
    return check.failures, describe(pe, dlls, found)


def parse_arguments(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("--exe-name", default="Velmora.exe",
                        help="the file name that the version resource and manifest give")
    parser.add_argument("--product", default="Velmora")
    parser.add_argument("--version", default="2.0.0.0", help="major.minor.bug.non-release")
    parser.add_argument("--release", default="Final")
    parser.add_argument("--console-tool", action="store_true",
                        help="check a console tool: its image and imports only")
    parser.add_argument("--windows-7", action="store_true",
                        help="check that it imports only functions that Windows 7 SP1 has")
    args = parser.parse_args(argv)
    if len(args.version.split(".")) != 4 or not all(p.isdigit() for p in args.version.split(".")):
        parser.error(f"--version {args.version!r} is not four numbers")
    return args


def main():
    args = parse_arguments()
    try:
        pe = pefile.PE(args.exe)
    except (OSError, pefile.PEFormatError) as error:
        print(f"check_pe.py: {args.exe}: {error}", file=sys.stderr)
        return 1
    failures, description = run_checks(pe, args)
    print(f"{args.exe}:")
    for line in description:
        print("  " + line)
    for failure in failures:
        print("FAIL: " + failure)
    print("all checks passed" if not failures else f"{len(failures)} checks failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
