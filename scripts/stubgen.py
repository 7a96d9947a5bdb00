"""stubgen.py [--check] [--out DIR]: writes the type stub `<m>.pyi` beside every extension module
`tarnel.<m>.<m>` of the installed package, into DIR/tarnel/<m>/ (default: this source tree), from
the modules themselves: their classes and module functions; each function's parameters from
`inspect.signature()` (names, which are positional-only) and their types from `__annotations__`,
both of which the binder fills from the parameter kinds; each property's type from its docstring
(a type, with " (settable)" when it can be set, then, after a blank line, what the property is);
a constructor from its `__init__` when the class publishes one as a function (else from the
class's text signature, its parameters typed int); the operator slots a class fills, typed by the rules of the vector protocol
below; and the docstrings of the modules, classes, functions and properties: their own, or, for
those that keep none at run time, the texts written for the stub in `tarnel/<m>/<m>.docs.toml`
(the vector classes share `tarnel/_vector/vector.docs.toml`). Every folder tarnel/<m>/ with a built
`<m>` extension is covered, so a new module needs nothing here.

--check writes nothing and fails, listing the stubs that differ from what the modules give (a
stub edited by hand, or a module changed without `make stubs`).
"""

from __future__ import annotations

import argparse
import importlib
import importlib.machinery
import inspect
import pathlib
import re
import subprocess
import sys
import tomllib
import types

import tarnel

HEADER = "# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.\n"
BASETYPE = 1 << 10  # Py_TPFLAGS_BASETYPE: the class can be subclassed
NO_INSTANCES = 1 << 7  # Py_TPFLAGS_DISALLOW_INSTANTIATION
SETTABLE = " (settable)"

# The operator and protocol slots of a value class, by the kind of operand each takes: `{C}` is the
# class itself. The reflected slots (`__radd__`, ...) are absent: a number on the left is refused.
SLOTS = {
    "__repr__": "def __repr__(self) -> str: ...",
    "__hash__": "def __hash__(self) -> int: ...",
    "__eq__": "def __eq__(self, other: object, /) -> bool: ...",
    "__ne__": "def __ne__(self, other: object, /) -> bool: ...",
    "__add__": "def __add__(self, other: {C}, /) -> {C}: ...",
    "__sub__": "def __sub__(self, other: {C}, /) -> {C}: ...",
    "__mul__": "def __mul__(self, other: {C} | float, /) -> {C}: ...",
    "__truediv__": "def __truediv__(self, other: {C} | float, /) -> {C}: ...",
    "__floordiv__": "def __floordiv__(self, other: {C} | float, /) -> {C}: ...",
    "__iadd__": "def __iadd__(self, other: {C}, /) -> {C}: ...",
    "__isub__": "def __isub__(self, other: {C}, /) -> {C}: ...",
    # Narrower than `__mul__` on purpose: `v *= 2` raises, as only a vector multiplies in place.
    "__imul__": "def __imul__(self, other: {C}, /) -> {C}: ...  # type: ignore[misc]",
    "__neg__": "def __neg__(self) -> {C}: ...",
    "__len__": "def __len__(self) -> int: ...",
    "__getitem__": "def __getitem__(self, index: int, /) -> float: ...",
    "__setitem__": "def __setitem__(self, index: int, value: float, /) -> None: ...",
}
# Slots that exist on the class but that no call can use (they always raise), left out.
UNUSABLE = {
    "__radd__",
    "__rsub__",
    "__rmul__",
    "__rtruediv__",
    "__rfloordiv__",
    "__delitem__",
    "__lt__",
    "__le__",
    "__gt__",
    "__ge__",
}
SKIPPED = {"__doc__", "__new__", "__init__", "__pyx_vtable__", "__module__", "__dict__", "__weakref__"}


def extension_modules():
    """The full names of the package's extension modules, `tarnel.<m>.<m>`, in name order."""
    root = pathlib.Path(tarnel.__file__).parent
    names = []
    for folder in sorted(p for p in root.iterdir() if p.is_dir()):
        if any(
            (folder / (folder.name + suffix)).exists() for suffix in importlib.machinery.EXTENSION_SUFFIXES
        ):
            names.append(f"tarnel.{folder.name}.{folder.name}")
    return names


def is_function(obj):
    return type(obj).__name__ == "tarnel_function"


LINE_LENGTH = 110  # the formatter's, so that the stubs pass `ruff format --check` as written


def wrapped(head, items, tail, indent):
    """`head` + the comma-separated items + `tail`, broken as the formatter breaks a signature that
    is too long: the items on one indented line, or else one a line with a trailing comma."""
    line = head + ", ".join(items) + tail
    if len(line) <= LINE_LENGTH:
        return line
    inner = indent + "    "
    one = inner + ", ".join(items)
    if len(one) <= LINE_LENGTH:
        return f"{head}\n{one}\n{indent}{tail}"
    return head + "\n" + "".join(f"{inner}{item},\n" for item in items) + indent + tail


SOURCE = pathlib.Path(__file__).resolve().parent.parent / "tarnel"


def vector_docs(module):
    """The written docstrings of a vector module, from the text its three classes share."""
    data = tomllib.loads((SOURCE / "_vector" / "vector.docs.toml").read_text())
    (cls,) = [v for v in vars(module).values() if isinstance(v, type) and v.__module__ == module.__name__]
    name = cls.__name__
    letters = "".join(k for k in "xyzw" if isinstance(vars(cls).get(k), types.GetSetDescriptorType))
    fields = {
        "C": name,
        "n": len(letters),
        "letters": ", ".join(letters),
        "float": "64-bit float" if name == "Vector4" else "32-bit float",
    }
    docs = {"module": data["module"].format(**fields), name: data["class"].format(**fields)}
    for member, text in data["members"].items():
        docs[f"{name}.{member}"] = text.format(**fields)
    docs[f"{name}.from_{name.lower()}"] = data["copy_constructor"]["text"].format(**fields)
    docs[f"{name}.from_{letters}"] = data["components_constructor"]["text"].format(**fields)
    for key, value in vars(cls).items():
        if isinstance(value, types.GetSetDescriptorType) and set(key) <= set(letters):
            if len(key) == 1:
                docs[f"{name}.{key}"] = data["component"].format(letter=key, **fields)
            else:
                result = f"Vector{len(key)}"
                docs[f"{name}.{key}"] = data["swizzle"].format(R=result, components=", ".join(key), **fields)
    return docs


def written_docs(module):
    """The docstrings written for the stub of `module`, for the names that keep none at run time:
    keys "module", a function's name, a class's name, "Class.member"."""
    short = module.__name__.rsplit(".", 1)[1]
    if short.startswith("vector"):
        return vector_docs(module)
    path = SOURCE / short / f"{short}.docs.toml"
    if not path.exists():
        return {}
    docs = {}
    for key, value in tomllib.loads(path.read_text()).items():
        if isinstance(value, dict):
            for member, text in value.items():
                docs[key if member == "class" else f"{key}.{member}"] = text
        else:
            docs[key] = value
    return docs


def docstring(text, indent):
    """`text` as a docstring statement at `indent`, as the formatter writes one."""
    lines = text.strip().splitlines()
    if len(lines) == 1:
        return [f'{indent}"""{lines[0]}"""']
    body = [f'{indent}"""{lines[0]}'] + [f"{indent}{line}".rstrip() for line in lines[1:]]
    return body + [f'{indent}"""']


def property_doc(descriptor):
    """The (type, text) of a property, from its docstring "type[ (settable)][\n\ntext]"."""
    doc = descriptor.__doc__ or "object"
    kind, _, text = doc.partition("\n\n")
    return kind, text.strip() or None


class Writer:
    def __init__(self, module, owners):
        self.module = module
        self.owners = owners  # class name -> full module name, over the whole package
        self.docs = written_docs(module)
        self.lines = []
        self.typing = set()
        self.abc = set()
        self.extensions = set()
        self.imports = set()
        self.plain_imports = set()  # modules imported whole (os, for os.PathLike)

    def type_text(self, text):
        """A type as written in an annotation, noting what it needs imported."""
        if "os.PathLike" in text:
            self.plain_imports.add("os")
        for word in re.findall(r"[A-Za-z_]\w*", text):
            if word in ("Literal", "Protocol"):
                self.typing.add(word)
            if word in ("Sequence", "Buffer"):
                self.abc.add(word)
            owner = self.owners.get(word)
            if owner and owner != self.module.__name__:
                self.imports.add((owner, word))
        return text

    def doc(self, runtime, key):
        """A name's docstring: its own, else the one written for its stub."""
        return runtime or self.docs.get(key)

    def function(self, f, indent, *, method, decorator=None, owner=None):
        sig = inspect.signature(f)
        notes = f.__annotations__
        params = []
        for p in sig.parameters.values():
            if method and not params and p.kind is p.POSITIONAL_ONLY:
                params.append("self")
                continue
            if p.kind is p.KEYWORD_ONLY and "*" not in params:
                params.append("*")
            text = p.name
            if p.name in notes:
                text += ": " + self.type_text(notes[p.name])
            if p.default is not p.empty:
                text += " = ..."
            params.append(text)
        kinds = [p.kind for p in sig.parameters.values()]
        if inspect.Parameter.POSITIONAL_ONLY in kinds:
            params.insert(len(params) - kinds[::-1].index(inspect.Parameter.POSITIONAL_ONLY), "/")
            if params[-1] == "/" and method and len(params) == 2:
                params.pop()  # `(self, /)` reads as `(self)`
        ret = self.type_text(notes.get("return", "object"))
        if not indent and self.lines and self.lines[-1].rstrip().endswith('"""'):
            self.lines.append("")  # the formatter's blank line after a module function with a body
        if decorator:
            self.lines.append(f"{indent}@{decorator}")
        text = self.doc(f.__doc__, f"{owner}.{f.__name__}" if owner else f.__name__)
        if text:
            self.lines.append(wrapped(f"{indent}def {f.__name__}(", params, f") -> {ret}:", indent))
            self.lines += docstring(text, indent + "    ")
        else:
            self.lines.append(wrapped(f"{indent}def {f.__name__}(", params, f") -> {ret}: ...", indent))

    def constructor(self, cls, components):
        """`__init__` from the class's text signature; a value class's `(*args)` becomes its forms."""
        text = cls.__text_signature__
        if text is None:
            return
        name = cls.__name__
        if text == "(*args)" and components:
            self.typing.add("overload")
            self.abc.add("Sequence")
            floats = ", ".join(f"{c}: float" for c in components)
            forms = [
                "self",
                f"self, other: {name} | Sequence[float] | _Has{''.join(components).upper()}, /",
                f"self, {floats}, /",
            ]
            text = self.docs.get(f"{name}.__init__")
            for i, form in enumerate(forms):
                if text and i == 0:
                    self.lines += ["    @overload", f"    def __init__({form}) -> None:"]
                    self.lines += docstring(text, "        ")
                else:
                    self.lines += ["    @overload", f"    def __init__({form}) -> None: ..."]
            return
        sig = inspect.signature(cls)
        params = ["self"] + [p.name for p in sig.parameters.values()]
        # The constructors of the resource classes take integers (sizes, rates), as raylib's do.
        head = f"    def __init__({', '.join(params[:1] + [p + ': int' for p in params[1:]])}) -> None:"
        text = self.docs.get(f"{name}.__init__")
        if text:
            self.lines.append(head)
            self.lines += docstring(text, "        ")
        else:
            self.lines.append(head + " ...")

    def cls(self, cls):
        name = cls.__name__
        members = vars(cls)
        components = [
            k
            for k, d in members.items()
            if isinstance(d, types.GetSetDescriptorType)
            and property_doc(d)[0] == "float" + SETTABLE
            and len(k) == 1
        ]
        if components:
            self.protocol_for(components)
        if not cls.__flags__ & BASETYPE:
            self.typing.add("final")
            self.lines.append("@final")
        elif cls.__basicsize__ > object.__basicsize__:
            # Its instance record is its own: no class can derive from it and another such class.
            self.extensions.add("disjoint_base")
            self.lines.append("@disjoint_base")
        self.lines.append(f"class {name}:")
        text = self.doc(cls.__doc__, name)
        if text:
            self.lines += docstring(text, "    ")
        if is_function(members.get("__init__")):
            self.function(members["__init__"], "    ", method=True, owner=name)
        elif not cls.__flags__ & NO_INSTANCES:
            self.constructor(cls, components)
        for key, d in members.items():
            if key in SKIPPED or key in UNUSABLE:
                continue
            if isinstance(d, types.GetSetDescriptorType):
                kind, text = property_doc(d)
                text = self.doc(text, f"{name}.{key}")
                if kind.endswith(SETTABLE):
                    self.lines.append(f"    {key}: {self.type_text(kind[: -len(SETTABLE)])}")
                    if text:
                        self.lines += docstring(text, "    ")
                elif text:
                    self.lines += ["    @property", f"    def {key}(self) -> {self.type_text(kind)}:"]
                    self.lines += docstring(text, "        ")
                else:
                    self.lines += ["    @property", f"    def {key}(self) -> {self.type_text(kind)}: ..."]
            elif is_function(d):
                self.function(d, "    ", method=True, owner=name)
            elif isinstance(d, staticmethod) and is_function(d.__func__):
                self.function(d.__func__, "    ", method=False, decorator="staticmethod", owner=name)
            elif key in SLOTS:
                self.lines.append("    " + SLOTS[key].format(C=name))
            elif key in ("__reduce__", "__setstate__"):
                arg = ", state: object, /" if key == "__setstate__" else ""
                self.typing.add("NoReturn")
                self.lines.append(f"    def {key}(self{arg}) -> NoReturn: ...")
            else:
                raise SystemExit(
                    f"stubgen: {cls.__module__}.{name}.{key} ({type(d).__name__}) has no stub rule"
                )
        self.lines.append("")

    def protocol_for(self, components):
        """What a value class takes as its one constructor argument besides a vector or a sequence:
        an object with the component attributes and `clamp_magnitude_ip` (a pygame-ce vector)."""
        self.typing.add("Protocol")
        self.lines.append(f"class _Has{''.join(components).upper()}(Protocol):")
        self.lines += [f"    {c}: float" for c in components]
        self.lines += ["    def clamp_magnitude_ip(self, *args: float) -> object: ...", ""]

    def text(self):
        for value in vars(self.module).values():
            if isinstance(value, type) and value.__module__ == self.module.__name__:
                self.cls(value)
            elif is_function(value):
                self.function(value, "", method=False)
        # The imports in isort's groups: the standard library, typing_extensions, the package.
        standard = [f"import {name}\n" for name in sorted(self.plain_imports)]
        if self.abc:
            standard.append(f"from collections.abc import {', '.join(sorted(self.abc))}\n")
        if self.typing:
            standard.append(f"from typing import {', '.join(sorted(self.typing))}\n")
        extensions = []
        if self.extensions:
            extensions.append(f"from typing_extensions import {', '.join(sorted(self.extensions))}\n")
        package = [f"from {owner} import {word}\n" for owner, word in sorted(self.imports)]
        groups = ["".join(group) for group in (standard, extensions, package) if group]
        body = "\n".join(self.lines).rstrip() + "\n"
        head = HEADER
        text = self.doc(self.module.__doc__, "module")
        if text:
            head += "\n".join(docstring(text, "")) + "\n"
        return head + "\n".join(groups) + "\n" + body


def generate():
    modules = [importlib.import_module(name) for name in extension_modules()]
    owners = {}
    for m in modules:
        for key, value in vars(m).items():
            if isinstance(value, type) and value.__module__ == m.__name__:
                owners[key] = m.__name__
    stubs = {}
    for m in modules:
        short = m.__name__.rsplit(".", 1)[1]
        path = pathlib.Path("tarnel", short, short + ".pyi")
        stubs[path] = formatted(Writer(m, owners).text(), path)
    return stubs


def formatted(text, path):
    """`text` as the house formatter (ruff, pinned in requirements-dev.txt) writes it."""
    proc = subprocess.run(
        [sys.executable, "-m", "ruff", "format", "--stdin-filename", str(path), "-"],
        input=text,
        capture_output=True,
        text=True,
        check=False,
        cwd=SOURCE.parent,
    )
    if proc.returncode != 0:
        raise SystemExit(f"stubgen: ruff could not format {path}:\n{proc.stderr}")
    return proc.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    parser.add_argument("--out", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent)
    args = parser.parse_args()
    stale = []
    for rel, text in generate().items():
        path = args.out / rel
        if args.check:
            if not path.exists() or path.read_text() != text:
                stale.append(str(rel))
        elif not path.exists() or path.read_text() != text:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
            print(f"stubgen: wrote {rel}")
    if stale:
        sys.exit(
            "stubgen: these stubs differ from what the modules give; run `make stubs`:\n  "
            + "\n  ".join(stale)
        )


if __name__ == "__main__":
    main()
