"""The compiler's own index of C++ sources, through libclang.

Indexes the sources of a build (its compile_commands.json) with clang's
indexer, which names every declaration and every reference by its unified
symbol name (one name per entity across files, whatever its prefix or
overloads) with the reference's role as the compiler sees it: read, written,
called, address taken. The sources of one target are indexed together as a
single unit (the headers are parsed once, not once per file); a file that
clashes with another there (names local to a file, a using-directive) is
indexed in a further unit of its own kind.

Used by scripts/check-test-only-fields.
"""
import ctypes as C
import os
import re
import shlex

LIBRARY = "libclang-14.so.1"

# Roles of a reference (clang's CXSymbolRole).
READ, WRITE, CALL, ADDRESS = 1 << 3, 1 << 4, 1 << 5, 1 << 7
# Kinds of entity (CXIdxEntityKind).
KINDS = {2: "function", 3: "variable", 4: "field", 19: "static member", 20: "static method", 21: "method",
         22: "constructor", 23: "destructor", 24: "conversion"}
CURSOR_CXX_METHOD = 21
CURSOR_INIT_LIST = 119
# Cursors that own a member: struct, union, class, namespace, class template
# and its partial specialisation.
OWNER_KINDS = {2, 3, 4, 22, 31, 32}


class Cursor(C.Structure):
    _fields_ = [("kind", C.c_int), ("xdata", C.c_int), ("data", C.c_void_p * 3)]


class Loc(C.Structure):
    _fields_ = [("ptr_data", C.c_void_p * 2), ("int_data", C.c_uint)]


class Entity(C.Structure):
    _fields_ = [("kind", C.c_int), ("templateKind", C.c_int), ("lang", C.c_int), ("name", C.c_char_p),
                ("USR", C.c_char_p), ("cursor", Cursor), ("attributes", C.c_void_p), ("numAttributes", C.c_uint)]


class Container(C.Structure):
    _fields_ = [("cursor", Cursor)]


class DeclInfo(C.Structure):
    _fields_ = [("entityInfo", C.POINTER(Entity)), ("cursor", Cursor), ("loc", Loc),
                ("semanticContainer", C.POINTER(Container)), ("lexicalContainer", C.POINTER(Container)),
                ("isRedeclaration", C.c_int), ("isDefinition", C.c_int), ("isContainer", C.c_int),
                ("declAsContainer", C.c_void_p), ("isImplicit", C.c_int), ("attributes", C.c_void_p),
                ("numAttributes", C.c_uint), ("flags", C.c_uint)]


class RefInfo(C.Structure):
    _fields_ = [("kind", C.c_int), ("cursor", Cursor), ("loc", Loc), ("referencedEntity", C.POINTER(Entity)),
                ("parentEntity", C.POINTER(Entity)), ("container", C.POINTER(Container)), ("role", C.c_int)]


class Type(C.Structure):
    _fields_ = [("kind", C.c_int), ("data", C.c_void_p * 2)]


_VISITOR = C.CFUNCTYPE(C.c_int, Cursor, Cursor, C.c_void_p)


class CXString(C.Structure):
    _fields_ = [("data", C.c_void_p), ("flags", C.c_uint)]


class SourceLocation(C.Structure):
    _fields_ = [("ptr_data", C.c_void_p * 2), ("int_data", C.c_uint)]


_ABORT = C.CFUNCTYPE(C.c_int, C.c_void_p, C.c_void_p)
_DIAGNOSTIC = C.CFUNCTYPE(None, C.c_void_p, C.c_void_p, C.c_void_p)
_MAIN = C.CFUNCTYPE(C.c_void_p, C.c_void_p, C.c_void_p, C.c_void_p)
_INCLUDED = C.CFUNCTYPE(C.c_void_p, C.c_void_p, C.c_void_p)
_STARTED = C.CFUNCTYPE(C.c_void_p, C.c_void_p, C.c_void_p)
_DECLARATION = C.CFUNCTYPE(None, C.c_void_p, C.POINTER(DeclInfo))
_REFERENCE = C.CFUNCTYPE(None, C.c_void_p, C.POINTER(RefInfo))


class Callbacks(C.Structure):
    _fields_ = [("abortQuery", _ABORT), ("diagnostic", _DIAGNOSTIC), ("enteredMainFile", _MAIN),
                ("ppIncludedFile", _INCLUDED), ("importedASTFile", _INCLUDED), ("startedTranslationUnit", _STARTED),
                ("indexDeclaration", _DECLARATION), ("indexEntityReference", _REFERENCE)]


def _library():
    # Crash recovery runs each parse on a thread of its own with a large
    # stack: twice the time, for a check that runs once.
    os.environ.setdefault("LIBCLANG_DISABLE_CRASH_RECOVERY", "1")
    os.environ.setdefault("LIBCLANG_NOTHREADS", "1")
    lib = C.CDLL(LIBRARY)
    signatures = {
        "clang_createIndex": ([C.c_int, C.c_int], C.c_void_p),
        "clang_IndexAction_create": ([C.c_void_p], C.c_void_p),
        "clang_IndexAction_dispose": ([C.c_void_p], None),
        "clang_disposeIndex": ([C.c_void_p], None),
        "clang_indexSourceFile": ([C.c_void_p, C.c_void_p, C.POINTER(Callbacks), C.c_uint, C.c_uint, C.c_char_p,
                                   C.POINTER(C.c_char_p), C.c_int, C.c_void_p, C.c_uint, C.POINTER(C.c_void_p), C.c_uint],
                                  C.c_int),
        "clang_indexLoc_getFileLocation": ([Loc, C.c_void_p, C.POINTER(C.c_void_p), C.POINTER(C.c_uint),
                                            C.POINTER(C.c_uint), C.POINTER(C.c_uint)], None),
        "clang_getFileName": ([C.c_void_p], CXString),
        "clang_getCString": ([CXString], C.c_char_p),
        "clang_disposeString": ([CXString], None),
        "clang_getCursorUSR": ([Cursor], CXString),
        "clang_getCursorSpelling": ([Cursor], CXString),
        "clang_getCursorSemanticParent": ([Cursor], Cursor),
        "clang_getCursorKind": ([Cursor], C.c_int),
        "clang_CXXMethod_isConst": ([Cursor], C.c_uint),
        "clang_CXXMethod_isVirtual": ([Cursor], C.c_uint),
        "clang_getOverriddenCursors": ([Cursor, C.POINTER(C.POINTER(Cursor)), C.POINTER(C.c_uint)], None),
        "clang_disposeOverriddenCursors": ([C.POINTER(Cursor)], None),
        "clang_getSpecializedCursorTemplate": ([Cursor], Cursor),
        "clang_Cursor_isNull": ([Cursor], C.c_int),
        "clang_getCursorType": ([Cursor], Type),
        "clang_getCanonicalType": ([Type], Type),
        "clang_getArrayElementType": ([Type], Type),
        "clang_getTypeDeclaration": ([Type], Cursor),
        "clang_isConstQualifiedType": ([Type], C.c_uint),
        "clang_getTranslationUnitCursor": ([C.c_void_p], Cursor),
        "clang_getCursorLocation": ([Cursor], SourceLocation),
        "clang_visitChildren": ([Cursor, _VISITOR, C.c_void_p], C.c_uint),
        "clang_disposeTranslationUnit": ([C.c_void_p], None),
        "clang_getNumDiagnosticsInSet": ([C.c_void_p], C.c_uint),
        "clang_getDiagnosticInSet": ([C.c_void_p, C.c_uint], C.c_void_p),
        "clang_getDiagnosticSeverity": ([C.c_void_p], C.c_int),
        "clang_getDiagnosticLocation": ([C.c_void_p], SourceLocation),
        "clang_getDiagnosticSpelling": ([C.c_void_p], CXString),
        "clang_getSpellingLocation": ([SourceLocation, C.POINTER(C.c_void_p), C.POINTER(C.c_uint),
                                       C.POINTER(C.c_uint), C.POINTER(C.c_uint)], None),
        "clang_disposeDiagnostic": ([C.c_void_p], None),
    }
    for name, (arguments, result) in signatures.items():
        function = getattr(lib, name)
        function.argtypes, function.restype = arguments, result
    return lib


class Index:
    """Declarations and references of the sources under a root.

    declarations: USR -> {"name", "kind", "owner", "places": set of (file,
    line), "virtual", "const", "overrides": set of USRs}
    references: list of (file, line, column, USR, role, container USR)
    failures: (file, message) of errors clang found when a file was indexed
    alone
    """

    def __init__(self, root, folder):
        self.folder = folder  # where the units are written
        self.root = os.path.realpath(root) + os.sep
        self.lib = _library()
        self.declarations = {}
        self.references = []
        self.failures = []
        self._names = {}
        self.initialised = set()  # USRs of records built from a braced list
        self._visited = set()  # files whose code was searched for braced lists
        self._seen = set()  # references met in an earlier unit (a header's)
        self._unit = []  # the references of the unit being indexed

    def _string(self, value):
        text = self.lib.clang_getCString(value)
        self.lib.clang_disposeString(value)
        return text.decode("utf-8", "replace") if text else ""

    def _file(self, handle):
        name = self._names.get(handle)
        if name is None:
            name = os.path.realpath(self._string(self.lib.clang_getFileName(C.c_void_p(handle)))) if handle else ""
            name = name[len(self.root):] if name.startswith(self.root) else ""
            self._names[handle] = name
        return name

    def _where(self, loc):
        handle, line, column = C.c_void_p(), C.c_uint(), C.c_uint()
        self.lib.clang_indexLoc_getFileLocation(loc, None, C.byref(handle), C.byref(line), C.byref(column), None)
        return self._file(handle.value), line.value, column.value

    def _usr(self, cursor):
        """The USR of a cursor, of the template when it is a specialisation."""
        template = self.lib.clang_getSpecializedCursorTemplate(cursor)
        if not self.lib.clang_Cursor_isNull(template):
            cursor = template
        return self._string(self.lib.clang_getCursorUSR(cursor))

    def _declared(self, _, info):
        info = info.contents
        where = self._where(info.loc)
        if not where[0] or info.isImplicit:
            return
        entity = info.entityInfo.contents
        if entity.kind not in KINDS or not entity.USR:
            return
        # An explicit specialisation is its template's: calls name the template.
        usr = self._usr(info.cursor) if entity.templateKind == 3 else entity.USR.decode()
        record = self.declarations.get(usr)
        if record is None:
            cursor = info.cursor
            owner = ""
            if info.semanticContainer:
                container = info.semanticContainer.contents.cursor
                if self.lib.clang_getCursorKind(container) in OWNER_KINDS:
                    owner = self._string(self.lib.clang_getCursorSpelling(container))
            record = self.declarations[usr] = {
                "name": (entity.name or b"").decode(), "kind": KINDS[entity.kind], "owner": owner,
                "places": set(), "definitions": set(), "virtual": False, "overrides": set(),
                "constant": self._constant(cursor) if entity.kind in (3, 4, 19) else False}
            if self.lib.clang_getCursorKind(cursor) == CURSOR_CXX_METHOD:
                record["virtual"] = bool(self.lib.clang_CXXMethod_isVirtual(cursor))
                overridden, count = C.POINTER(Cursor)(), C.c_uint()
                self.lib.clang_getOverriddenCursors(cursor, C.byref(overridden), C.byref(count))
                for i in range(count.value):
                    record["overrides"].add(self._usr(overridden[i]))
                if count.value:
                    self.lib.clang_disposeOverriddenCursors(overridden)
        if not usr.startswith("c:@") and entity.kind in (2, 3):  # a function or variable local to its file
            self._local.setdefault(record["name"], set()).add(where[0])
        record["places"].add(where[:2])
        if info.isDefinition:
            record["definitions"].add(where[:2])

    def _constant(self, cursor):
        kind = self.lib.clang_getCanonicalType(self.lib.clang_getCursorType(cursor))
        while kind.kind in (112, 114, 115):  # an array's elements
            kind = self.lib.clang_getArrayElementType(kind)
        return bool(self.lib.clang_isConstQualifiedType(kind))

    def _list_initialised(self, unit):
        """The records the unit's own code builds from a braced list (their
        fields are set though no name is written)."""
        def visit(cursor, _, __):
            if cursor.kind == CURSOR_INIT_LIST:
                kind = self.lib.clang_getCanonicalType(self.lib.clang_getCursorType(cursor))
                record = self.lib.clang_getTypeDeclaration(kind)
                if not self.lib.clang_Cursor_isNull(record):
                    self.initialised.add(self._usr(record))
            return 2  # into the children
        visitor = _VISITOR(visit)

        def top(cursor, _, __):
            handle = C.c_void_p()
            self.lib.clang_getSpellingLocation(self.lib.clang_getCursorLocation(cursor), C.byref(handle), None, None,
                                               None)
            name = self._file(handle.value)
            if name and name not in self._visited:
                self._visiting.add(name)
                self.lib.clang_visitChildren(cursor, visitor, None)
            return 1  # the next sibling
        self._visiting = set()
        self.lib.clang_visitChildren(self.lib.clang_getTranslationUnitCursor(unit), _VISITOR(top), None)
        self._visited |= self._visiting

    def _referenced(self, _, info):
        info = info.contents
        where = self._where(info.loc)
        if not where[0]:
            return
        entity = info.referencedEntity.contents
        if entity.kind not in KINDS:
            return
        usr = self._usr(entity.cursor) if entity.templateKind else (entity.USR or b"").decode()
        container = self._usr(info.container.contents.cursor) if info.container else ""
        constant = None
        if info.role & CALL and self.lib.clang_getCursorKind(entity.cursor) == CURSOR_CXX_METHOD:
            constant = bool(self.lib.clang_CXXMethod_isConst(entity.cursor))
        self._unit.append((where[0], where[1], where[2], usr, info.role, container, constant,
                           (entity.name or b"").decode()))

    def index_unit(self, arguments, files):
        """Indexes FILES (absolute paths) as one unit; returns {file: [errors]}."""
        errors = {}
        self._unit = []
        self._local = {}  # names local to a file -> the files that declare one
        self._names = {}  # a file's handle is good for one unit only

        def diagnose(_, diagnostics, __):
            for i in range(self.lib.clang_getNumDiagnosticsInSet(diagnostics)):
                diagnostic = self.lib.clang_getDiagnosticInSet(diagnostics, i)
                if self.lib.clang_getDiagnosticSeverity(diagnostic) >= 3:
                    handle, line = C.c_void_p(), C.c_uint()
                    self.lib.clang_getSpellingLocation(self.lib.clang_getDiagnosticLocation(diagnostic),
                                                       C.byref(handle), C.byref(line), None, None)
                    message = self._string(self.lib.clang_getDiagnosticSpelling(diagnostic))
                    errors.setdefault(self._file(handle.value) or "?", []).append("%d: %s" % (line.value, message))
                self.lib.clang_disposeDiagnostic(diagnostic)

        callbacks = Callbacks(_ABORT(lambda *_: 0), _DIAGNOSTIC(diagnose), _MAIN(lambda *_: None),
                              _INCLUDED(lambda *_: None), _INCLUDED(lambda *_: None), _STARTED(lambda *_: None),
                              _DECLARATION(self._declared), _REFERENCE(self._referenced))
        unit = os.path.join(self.folder, "unit.cpp")
        with open(unit, "w") as f:
            f.write("".join('#include "%s"\n' % path for path in files))
        argv = (C.c_char_p * len(arguments))(*[a.encode() for a in arguments])
        index = self.lib.clang_createIndex(0, 0)
        action = self.lib.clang_IndexAction_create(index)
        parsed = C.c_void_p()
        self.lib.clang_indexSourceFile(action, None, C.byref(callbacks), C.sizeof(callbacks), 0,
                                       unit.encode(), argv, len(arguments), None, 0, C.byref(parsed), 0)
        if parsed:
            self._list_initialised(parsed)
            self.lib.clang_disposeTranslationUnit(parsed)
        self.lib.clang_IndexAction_dispose(action)
        self.lib.clang_disposeIndex(index)
        return errors

    def index_target(self, arguments, files):
        """Indexes the files of one target: together, then again apart
        those that clashed, until each was indexed in a unit without errors
        or alone (its errors are then kept in failures)."""
        errors = self.index_unit(arguments, files)
        relative = {self._relative(path): path for path in files}
        # Files local names of which meet in one unit may call each other's
        # overloads with no error: all but the first are indexed again.
        order = {name: i for i, name in enumerate(relative)}
        again = set()
        for declaring in self._local.values():
            again |= set(sorted((f for f in declaring if f in order), key=order.get)[1:])
        clashed = [path for name, path in relative.items() if name in errors or name in again]
        if len(files) == 1:
            self.failures += [(self._relative(files[0]), messages[0]) for messages in errors.values()]
            self._commit(set())
        elif errors and (not clashed or len(clashed) == len(files)):
            # An error that names no file of the unit, or one in every file:
            # each half on its own.
            self._unit = []
            self.index_target(arguments, files[:len(files) // 2])
            self.index_target(arguments, files[len(files) // 2:])
        else:
            self._commit({self._relative(path) for path in clashed})
            if clashed:
                self.index_target(arguments, clashed)

    def _commit(self, redone):
        """Keeps the unit's references but those in files indexed again."""
        for reference in self._unit:
            key = reference[:4]
            if reference[0] not in redone and key not in self._seen:
                self._seen.add(key)
                self.references.append(reference)
        self._unit = []

    def _relative(self, path):
        path = os.path.realpath(path)
        return path[len(self.root):] if path.startswith(self.root) else path


# Compiler options that only GCC knows, or that only change code generation.
_DROPPED = re.compile(r"-f(?:exec|input)-charset=.*|-fsanitize.*|-fno-sanitize.*|-fno-omit-frame-pointer|-g.*|"
                      r"-O.*|-W.*|-ffp-contract=.*")


def targets(build):
    """{target: (clang arguments, [source files])} from a build's
    compile_commands.json; a target's name is its object folder's."""
    import json
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)
    found = {}
    for command in commands:
        words = shlex.split(command["command"]) if "command" in command else command["arguments"]
        options, output, i = [], "", 1
        while i < len(words):
            word = words[i]
            if word in ("-o", "-isystem", "-include", "-I", "-D", "-c"):
                if word == "-o":
                    output = words[i + 1]
                elif word != "-c":
                    options.append((word, words[i + 1]))
                i += 2
                continue
            if word.startswith(("-I", "-D", "-std=", "-U")):
                options.append((word,))
            i += 1
        match = re.search(r"([^/]+)\.dir/", output)
        options_seen, files = found.setdefault(match.group(1) if match else "?", ([], []))
        options_seen += [option for option in options if option not in options_seen]
        files.append(os.path.join(command["directory"], command["file"]))
    return {target: ([word for option in options for word in option] + ["-w", "-ferror-limit=0", "-x", "c++"], files)
            for target, (options, files) in found.items()}


def options(arguments):
    """The arguments as options, each with its value."""
    out, i = [], 0
    while i < len(arguments):
        width = 2 if arguments[i] in ("-isystem", "-include", "-I", "-D", "-x") else 1
        out.append(tuple(arguments[i:i + width]))
        i += width
    return out
