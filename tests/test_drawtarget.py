"""RenderTexture on a real OpenGL context: loading, drawing into it and back to the screen (checked by
reading pixels back from the GPU), release, subclass hooks, garbage collection, the native tables,
the import-time binding to the image and texture modules, and the sequences raylib would crash on."""

import copy
import ctypes
import gc
import pickle
import sys
import textwrap
import types
from ctypes import c_int, py_object

import pytest

import helpers
from helpers import Color, child_source, entries, native_entry, raylib_path, run_python, table_address
from tarnel.drawtarget import RenderTexture
from tarnel.image import Image
from tarnel.texture import Texture

QUAL = "tarnel.drawtarget.drawtarget.RenderTexture"
PICKLE_MESSAGE = (
    "Pickling of struct members such as self._raw must be explicitly requested with @auto_pickle(True)"
)
R8G8B8A8 = 7
RED = Color(230, 20, 40, 255)
BLUE = Color(10, 30, 200, 255)


def has_entries(exc, *names):
    """Whether the traceback holds `names` in this order (outermost first)."""
    rest = iter(entries(exc))
    return all(name in rest for name in names)


def script(*parts):
    """Python source made of separately indented parts, for `run_python`."""
    return "\n".join(textwrap.dedent(part) for part in parts)


# ---------------------------------------------------------------------------------------------
# Native method tables through ctypes
# ---------------------------------------------------------------------------------------------

rt_new = native_entry(RenderTexture, 0, py_object, c_int, c_int)
rt_c_unload = native_entry(RenderTexture, 1, None, py_object)
rt_begin = native_entry(RenderTexture, 2, None, py_object, c_int)
rt_end = native_entry(RenderTexture, 3, None, py_object, c_int)
texture_new = native_entry(Texture, 0, py_object, helpers.Texture)
texture_c_load = native_entry(Texture, 1, py_object, py_object)
texture_c_load_from_image = native_entry(Texture, 2, py_object, py_object)
texture_c_unload = native_entry(Texture, 3, None, py_object)
image_new = native_entry(Image, 0, py_object, helpers.Image)


# ---------------------------------------------------------------------------------------------
# The GPU, read back
# ---------------------------------------------------------------------------------------------


def record(texture):
    """The raylib Texture record a Texture view holds."""
    return helpers.Texture(texture.id, texture.width, texture.height, texture.mipmaps, texture.format)


def texture_pixels(raylib, texture):
    """The RGBA bytes of a GPU texture."""
    image = raylib.LoadImageFromTexture(record(texture))
    try:
        assert image.format == R8G8B8A8
        return ctypes.string_at(image.data, image.width * image.height * 4)
    finally:
        raylib.UnloadImage(image)


def screen_pixels(raylib):
    image = raylib.LoadImageFromScreen()
    try:
        return ctypes.string_at(image.data, image.width * image.height * 4)
    finally:
        raylib.UnloadImage(image)


def filled(color, data):
    return data == bytes(color) * (len(data) // 4) and len(data) > 0


gl_is = helpers.gl_is


def active(raylib):
    return raylib.rlGetActiveFramebuffer()


@pytest.fixture
def gpu(window):
    """raylib with its window; drawing is back on the screen after each test."""
    yield window
    window.EndTextureMode()


@pytest.fixture
def rt(gpu):
    target = RenderTexture(32, 16)
    yield target
    target.unload()


# ---------------------------------------------------------------------------------------------
# Construction
# ---------------------------------------------------------------------------------------------


@pytest.mark.parametrize(
    "args, kwargs",
    [((320, 240), {}), ((), {"width": 320, "height": 240}), ((320,), {"height": 240}), ((320.7, 240.2), {})],
)
def test_load_with_window(gpu, args, kwargs):
    rt = RenderTexture(*args, **kwargs)
    try:
        assert rt.valid is True and rt.id > 0
        assert type(rt.texture) is Texture and type(rt.depth) is Texture
        assert rt.texture is rt.texture and rt.depth is rt.depth
        t, d = rt.texture, rt.depth
        assert (t.width, t.height, t.mipmaps, t.format) == (320, 240, 1, R8G8B8A8)
        assert (d.width, d.height, d.mipmaps) == (320, 240, 1)
        assert t.id > 0 and d.id > 0
        assert gl_is(gpu, "Framebuffer", rt.id)
        assert gl_is(gpu, "Texture", t.id) and gl_is(gpu, "Renderbuffer", d.id)
    finally:
        rt.unload()


@pytest.mark.parametrize(
    "args, kwargs, error",
    [
        ((320,), {}, TypeError),
        ((), {}, TypeError),
        ((1, 2, 3), {}, TypeError),
        ((1,), {"width": 2}, TypeError),
        ((1, 2), {"depth": 3}, TypeError),
        (("320", 240), {}, TypeError),
        ((320, None), {}, TypeError),
        ((2**31, 1), {}, OverflowError),
        ((1, -(2**31) - 1), {}, OverflowError),
    ],
)
def test_init_refuses_bad_arguments_and_changes_nothing(rt, args, kwargs, error):
    before = (rt.id, rt.texture, rt.depth)
    with pytest.raises(error) as info:
        rt.__init__(*args, **kwargs)
    assert has_entries(info.value, f"{QUAL}.__init__")
    assert (rt.id, rt.texture, rt.depth) == before and rt.valid
    with pytest.raises(error):
        RenderTexture(*args, **kwargs)


def test_reinit_replaces_the_record_and_wrappers(gpu):
    rt = RenderTexture(8, 8)
    first, old_texture = rt.id, rt.texture
    rt.__init__(16, 4)
    try:
        assert rt.id not in (0, first) and rt.texture is not old_texture
        assert (rt.texture.width, rt.texture.height) == (16, 4)
        assert old_texture.width == 8
        # The earlier render texture is overwritten, not released.
        assert gl_is(gpu, "Framebuffer", first)
    finally:
        rt.unload()
        gpu.UnloadRenderTexture(helpers.RenderTexture(first, record(old_texture)))


@pytest.mark.parametrize("cls", [RenderTexture, type("Sub", (RenderTexture,), {})])
def test_allocation_alone_is_empty(gpu, cls):
    rt = cls.__new__(cls)
    assert rt.texture is None and rt.depth is None and rt.id == 0 and rt.valid is False
    assert rt.unload() is None and rt.id == 0


@pytest.mark.parametrize("size", [(0, 0), (-5, 10), (10, -5), (-(2**31), 1)])
def test_sizes_raylib_cannot_make_are_not_valid(gpu, size):
    rt = RenderTexture(*size)
    assert rt.valid is False and type(rt.texture) is Texture


def test_native_new(gpu):
    rt = rt_new(24, 12)
    try:
        assert type(rt) is RenderTexture and rt.valid and rt.texture.width == 24 and rt.depth.height == 12
        assert sys.getrefcount(rt) == 2
    finally:
        rt.unload()
    assert rt_new(0, 0).valid is False


# ---------------------------------------------------------------------------------------------
# Drawing: begin/end and the with block, checked on the GPU
# ---------------------------------------------------------------------------------------------


def test_with_block_draws_into_the_texture_then_the_screen(gpu, rt):
    with rt as target:
        assert target is rt
        assert active(gpu) == rt.id
        gpu.ClearBackground(RED)
    assert active(gpu) == 0
    gpu.ClearBackground(BLUE)
    assert filled(RED, texture_pixels(gpu, rt.texture))
    assert filled(BLUE, screen_pixels(gpu))


def test_exception_in_with_block_propagates_after_returning_to_the_screen(gpu, rt):
    with pytest.raises(ZeroDivisionError):
        with rt:
            gpu.ClearBackground(RED)
            1 / 0
    assert active(gpu) == 0
    gpu.ClearBackground(BLUE)
    assert filled(RED, texture_pixels(gpu, rt.texture))
    assert filled(BLUE, screen_pixels(gpu))


def test_begin_end(gpu, rt):
    assert rt.begin() is None
    assert active(gpu) == rt.id
    gpu.ClearBackground(BLUE)
    assert rt.end() is None
    assert active(gpu) == 0
    assert filled(BLUE, texture_pixels(gpu, rt.texture))


def test_end_restores_the_target_current_at_begin(gpu, rt):
    """Nested render textures: each end() binds again what its begin() replaced (raylib's own
    EndTextureMode binds the screen); an end() with nothing open ends at the screen."""
    other = RenderTexture(4, 4)
    try:
        rt.begin()
        other.begin()
        assert active(gpu) == other.id
        rt.end()
        assert active(gpu) == rt.id
        rt.end()
        assert active(gpu) == 0
        rt.end()
        assert active(gpu) == 0
    finally:
        other.unload()


@pytest.mark.parametrize("target", ["released", "empty"])
def test_begin_on_a_texture_without_framebuffer_draws_to_the_screen(gpu, rt, target):
    if target == "released":
        rt.unload()
    else:
        rt = RenderTexture.__new__(RenderTexture)
    rt.begin()
    assert active(gpu) == 0
    rt.end()


@pytest.mark.parametrize(
    "args, kwargs",
    [
        ((None, None, None), {}),
        ((), {"exc_type": None, "exc_val": None, "exc_tb": None}),
        ((1, 2), {"exc_tb": 3}),
    ],
)
def test_exit_binds_three_arguments_and_returns_false(gpu, rt, args, kwargs):
    rt.begin()
    assert rt.__exit__(*args, **kwargs) is False
    assert active(gpu) == 0


@pytest.mark.parametrize(
    "args, kwargs",
    [((), {}), ((None, None), {}), ((1, 2, 3, 4), {}), ((1, 2, 3), {"exc_val": 2}), ((1, 2), {"tb": 3})],
)
def test_exit_refuses_other_arguments(gpu, rt, args, kwargs):
    with pytest.raises(TypeError) as info:
        rt.__exit__(*args, **kwargs)
    assert has_entries(info.value, f"{QUAL}.__exit__")


@pytest.mark.parametrize("name", ["begin", "end", "unload", "__enter__"])
def test_methods_without_parameters_refuse_arguments(rt, name):
    for args, kwargs in [((1,), {}), ((), {"x": 1})]:
        with pytest.raises(TypeError):
            getattr(rt, name)(*args, **kwargs)


# ---------------------------------------------------------------------------------------------
# Release
# ---------------------------------------------------------------------------------------------


def test_unload_releases_framebuffer_and_attachments(gpu):
    rt = RenderTexture(8, 8)
    fbo, colour, depth = rt.id, rt.texture.id, rt.depth.id
    rt.unload()
    assert rt.valid is False and rt.id == 0
    assert not gl_is(gpu, "Framebuffer", fbo)
    assert not gl_is(gpu, "Texture", colour)
    assert not gl_is(gpu, "Renderbuffer", depth)
    # The views outlive the release and still name what was released.
    assert rt.texture.id == colour and rt.depth.id == depth


def test_deallocation_releases(gpu):
    rt = RenderTexture(8, 8)
    fbo = rt.id
    del rt
    assert not gl_is(gpu, "Framebuffer", fbo)


RELEASE_PREAMBLE = (
    child_source(raylib_path)
    + """
import gc, sys
from tarnel.drawtarget import RenderTexture
rl = ctypes.CDLL(raylib_path())
rl.InitWindow.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_char_p]
rl.SetTraceLogLevel(3)
rl.InitWindow(64, 64, b"release")
class Invalid(RenderTexture):
    valid = False
"""
)


# Twenty classes, each collected in one cycle with its instance: the collector clears the class
# (its dictionary and method resolution order) before the instance's own cycle, and `valid` is then
# looked up on a class that no longer finds it.
SUBCLASS_CYCLES = """
for _ in range(20):
    class Sub({base}):
        pass
    rt = Sub(8, 8)
    rt.me = rt
del Sub, rt
"""


def release_count(body):
    """How many framebuffers raylib reports unloading while `body` runs in a fresh interpreter with
    a window open."""
    proc = run_python(script(RELEASE_PREAMBLE, body, "gc.collect()", "sys.stdout.flush()"))
    return proc.stdout.count("Unloaded framebuffer")


@pytest.mark.parametrize(
    "body, count",
    [
        ("rt = RenderTexture(8, 8); rt.unload(); rt.unload(); del rt", 1),
        ("rt = RenderTexture(8, 8); del rt", 1),
        ("rt = RenderTexture(8, 8); rt.__init__(8, 8); rt.unload(); del rt", 1),
        ("rt = RenderTexture.__new__(RenderTexture); rt.unload(); del rt", 0),
        ("rt = Invalid(8, 8); rt.unload(); del rt", 0),
        ("rt = Invalid(8, 8); RenderTexture.unload(rt); del rt", 0),
        # Instances collected in the same cycle as their class: the collector may clear the class
        # first, and a `valid` looked up then is not found.
        (SUBCLASS_CYCLES.format(base="RenderTexture"), 20),
    ],
)
def test_released_at_most_once(window, body, count):
    assert release_count(body) == count


def test_valid_that_keeps_the_object_at_deallocation_resurrects_it(window):
    """Freeing an object that `valid` has just stored away would leave a dangling reference."""
    assert (
        release_count(
            """
        kept, calls = [], []
        class Keeper(RenderTexture):
            @property
            def valid(self):
                calls.append(self.id)
                if len(calls) == 1:
                    kept.append(self)
                    return False
                return RenderTexture.valid.__get__(self)
        rt = Keeper(8, 8)
        fbo = rt.id
        del rt
        junk = [RenderTexture.__new__(RenderTexture) for _ in range(1000)] + [object() for _ in range(1000)]
        gc.collect()
        again = kept.pop()
        assert type(again) is Keeper and again.id == fbo and again.texture.width == 8
        with again:
            pass
        again.unload()
        del again
        assert calls == [fbo, fbo] and not kept
        """
        )
        == 1
    )


class Invalid(RenderTexture):
    valid = False


def test_subclass_valid_false_is_never_released(gpu):
    rt = Invalid(8, 8)
    raw = helpers.RenderTexture(rt.id, record(rt.texture), record(rt.depth))
    rt.unload()
    rt_c_unload(rt)
    assert rt.id == raw.id
    del rt
    gc.collect()
    assert gl_is(gpu, "Framebuffer", raw.id)
    gpu.UnloadRenderTexture(raw)


class Truthless:
    def __bool__(self):
        raise ArithmeticError("no truth")


class Flaky(RenderTexture):
    """`valid` raises `failure` when it is an exception, gives it when it is another object, and is
    RenderTexture's own when it is None."""

    failure = None

    @property
    def valid(self):
        if isinstance(self.failure, BaseException):
            raise self.failure
        return RenderTexture.valid.__get__(self) if self.failure is None else self.failure


# Made afresh in each test: an exception instance raised again keeps growing its traceback.
@pytest.mark.parametrize(
    "failure, error", [(lambda: LookupError("valid"), LookupError), (Truthless, ArithmeticError)]
)
def test_raising_valid_at_unload_releases_nothing(gpu, failure, error):
    rt = Flaky(8, 8)
    fbo = rt.id
    rt.failure = failure()
    with pytest.raises(error) as info:
        rt.unload()
    assert has_entries(info.value, f"{QUAL}.unload", f"{QUAL}.c_unload")
    with pytest.raises(error) as info:
        rt_c_unload(rt)
    assert has_entries(info.value, f"{QUAL}.c_unload")
    assert rt.id == fbo and gl_is(gpu, "Framebuffer", fbo)
    rt.failure = None
    rt.unload()
    assert rt.id == 0 and not gl_is(gpu, "Framebuffer", fbo)


def collecting(seen):
    """An unraisable hook that keeps each report in `seen`, copied: the hook's own record is not
    tracked by the cycle collector, so that a cycle through it (report, exception, traceback, the
    test's frame, `seen`) would never be freed."""
    return lambda report: seen.append(types.SimpleNamespace(object=report.object, exc_value=report.exc_value))


class Missing(RenderTexture):
    """`valid` raises an AttributeError that holds the object."""

    @property
    def valid(self):
        return self.not_there


@pytest.mark.parametrize(
    "make",
    [lambda: type("Failing", (Flaky,), {"failure": LookupError("valid")})(8, 8), lambda: Missing(8, 8)],
    ids=["raising", "holding"],
)
def test_valid_failing_at_deallocation_falls_back_to_the_record(gpu, monkeypatch, make):
    """At deallocation a `valid` that cannot be read (as when the collector has cleared the class
    first) gives way to the record: the framebuffer is released, nothing is reported, and an
    exception that held the object does not keep it alive."""
    gc.collect()
    seen = []
    monkeypatch.setattr(sys, "unraisablehook", collecting(seen))
    rt = make()
    fbo = rt.id
    try:
        raise KeyError("being handled")
    except KeyError:
        del rt
        assert isinstance(sys.exception(), KeyError)
    gc.collect()
    assert seen == [] and not gl_is(gpu, "Framebuffer", fbo)
    monkeypatch.undo()


def test_subclass_del_runs_before_release(gpu):
    log = []

    class Logged(RenderTexture):
        def __del__(self):
            log.append(("del", self.valid))

    rt = Logged(8, 8)
    fbo = rt.id
    del rt
    assert log == [("del", True)]
    assert not gl_is(gpu, "Framebuffer", fbo)


# ---------------------------------------------------------------------------------------------
# Native begin/end and Python-level overrides
# ---------------------------------------------------------------------------------------------


class Overriding(RenderTexture):
    def begin(self):
        self.calls.append("begin")

    def end(self):
        self.calls.append("end")


class Plain(RenderTexture):
    pass


class Rebound(RenderTexture):
    begin = RenderTexture.begin
    end = RenderTexture.end


@pytest.fixture(params=[RenderTexture, Plain, Rebound, Overriding])
def cls_rt(request, gpu):
    rt = request.param(8, 8)
    if request.param is Overriding:
        rt.calls = []
    yield rt
    rt.unload()


@pytest.mark.parametrize("flag", [0, 1])
def test_native_begin_end_dispatch(gpu, cls_rt, flag):
    overridden = type(cls_rt) is Overriding and flag == 0
    rt_begin(cls_rt, flag)
    assert active(gpu) == (0 if overridden else cls_rt.id)
    rt_end(cls_rt, flag)
    assert active(gpu) == 0
    if type(cls_rt) is Overriding:
        assert cls_rt.calls == (["begin", "end"] if overridden else [])


def test_enter_and_the_class_methods_do_not_dispatch(gpu):
    rt = Overriding(8, 8)
    rt.calls = []
    try:
        with rt:
            assert active(gpu) == rt.id
        RenderTexture.begin(rt)
        assert active(gpu) == rt.id
        RenderTexture.end(rt)
        assert active(gpu) == 0
        assert rt.calls == []
        rt.begin()
        assert rt.calls == ["begin"] and active(gpu) == 0
    finally:
        rt.unload()


def test_native_begin_finds_an_instance_attribute(gpu):
    rt = Plain(8, 8)
    calls = []
    rt.begin = lambda: calls.append("instance")
    try:
        rt_begin(rt, 0)
        assert calls == ["instance"] and active(gpu) == 0
    finally:
        rt.unload()


@pytest.mark.parametrize("name, slot", [("begin", 2), ("end", 3)])
def test_native_override_that_raises(gpu, name, slot):
    def broken(self):
        raise OSError(name)

    rt = type("Broken", (RenderTexture,), {name: broken})(8, 8)
    try:
        with pytest.raises(OSError) as info:
            native_entry(RenderTexture, slot, None, py_object, c_int)(rt, 0)
        assert has_entries(info.value, f"{QUAL}.{name}", "broken")
        assert active(gpu) == 0
    finally:
        rt.unload()
        del info


# ---------------------------------------------------------------------------------------------
# Garbage collection
# ---------------------------------------------------------------------------------------------


def test_traverse_visits_the_wrappers(rt):
    assert {id(o) for o in gc.get_referents(rt)} >= {id(rt.texture), id(rt.depth)}


# The Texture table's `new` replaced by CPython's PyDict_New: each wrapper is then a fresh dict that
# can refer back to its render texture, making a cycle only tp_traverse and tp_clear can break.
FAKE_TEXTURE = """
import ctypes, sys, types
import tarnel.image, tarnel.texture
capsule_new = ctypes.pythonapi.PyCapsule_New
capsule_new.restype = ctypes.py_object
capsule_new.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p]
def fake_texture(new):
    table = (ctypes.c_void_p * 4)(ctypes.cast(new, ctypes.c_void_p).value)
    size = tarnel.texture.Texture.__basicsize__ - object.__basicsize__
    cls = type("Texture", (), {"__slots__": tuple(f"s{i}" for i in range(size // 8))})
    cls.__pyx_vtable__ = capsule_new(ctypes.addressof(table), None, None)
    cls.table = table
    module = types.ModuleType("tarnel.texture.texture")
    module.Texture = cls
    sys.modules["tarnel.texture.texture"] = module
"""


@pytest.mark.parametrize("field", ["texture", "depth"])
def test_cycle_through_a_wrapper_is_collected(field):
    run_python(
        script(
            FAKE_TEXTURE,
            f"""
        fake_texture(ctypes.pythonapi.PyDict_New)
        import gc, weakref
        gc.disable()
        from tarnel.drawtarget.drawtarget import RenderTexture
        released = []
        class Watched(RenderTexture):
            @property
            def valid(self):
                released.append(self.id)
                return False
        rt = Watched(8, 8)
        assert type(rt.texture) is dict and rt.texture is not rt.depth
        rt.{field}["back"] = rt
        ref = weakref.ref(rt)
        del rt
        assert ref() is not None and released == []
        gc.collect()
        assert ref() is None and released == [0], released
        """,
        )
    )


def test_failing_texture_new_propagates():
    run_python(
        script(
            FAKE_TEXTURE,
            child_source(table_address, native_entry, entries),
            """
        fake_texture(ctypes.pythonapi.PyErr_NoMemory)
        from tarnel.drawtarget.drawtarget import RenderTexture
        def refused(call, entry):
            try:
                call()
            except MemoryError as e:
                names = entries(e)
                assert names[-1] == "tarnel.drawtarget.drawtarget.RenderTexture." + entry, names
            else:
                raise AssertionError("no MemoryError")
        refused(lambda: RenderTexture(8, 8), "__init__")
        rt = RenderTexture.__new__(RenderTexture)
        refused(lambda: rt.__init__(8, 8), "__init__")
        assert rt.texture is None and rt.depth is None
        new = native_entry(RenderTexture, 0, ctypes.py_object, ctypes.c_int, ctypes.c_int)
        refused(lambda: new(8, 8), "new")
        """,
        )
    )


# ---------------------------------------------------------------------------------------------
# Native tables, slot by slot
# ---------------------------------------------------------------------------------------------


@pytest.mark.parametrize("cls", [RenderTexture, Texture, Image])
def test_tables_are_unnamed_capsules(cls):
    capsule = cls.__dict__["__pyx_vtable__"]
    assert type(capsule).__name__ == "PyCapsule" and helpers.api.PyCapsule_GetName(capsule) is None


def test_render_texture_table(gpu):
    rt = rt_new(8, 8)
    fbo = rt.id
    rt_begin(rt, 1)
    assert active(gpu) == fbo
    rt_end(rt, 1)
    assert active(gpu) == 0
    assert rt_c_unload(rt) is None
    assert rt.id == 0 and not gl_is(gpu, "Framebuffer", fbo)
    rt_c_unload(rt)
    assert rt.id == 0


def test_texture_new_is_a_view_that_never_releases(gpu, rt):
    view = texture_new(record(rt.texture))
    assert type(view) is Texture and view is not rt.texture
    assert (view.id, view.width, view.height, view.mipmaps, view.format) == (
        rt.texture.id,
        32,
        16,
        1,
        R8G8B8A8,
    )
    assert texture_c_unload(view) is None
    del view
    gc.collect()
    assert gl_is(gpu, "Texture", rt.texture.id)
    big = texture_new(helpers.Texture(0xFFFFFFFF, -1, 2**31 - 1, -(2**31), 19))
    fields = (big.id, big.width, big.height, big.mipmaps, big.format)
    assert fields == (0xFFFFFFFF, -1, 2**31 - 1, -(2**31), 19)


def test_texture_loading_slots_report_failures_under_their_names(rt, tmp_path):
    image = image_new(helpers.Image(None, 2, 2, 1, R8G8B8A8))
    cases = [
        (texture_c_load, str(tmp_path / "missing.png"), FileNotFoundError, "c_load"),
        (texture_c_load_from_image, image, ValueError, "c_load_from_image"),
    ]
    for call, arg, error, entry in cases:
        with pytest.raises(error) as info:
            call(arg)
        assert has_entries(info.value, f"tarnel.texture.texture.Texture.{entry}")


def test_image_new():
    image = image_new(helpers.Image(None, 3, 4, 1, R8G8B8A8))
    assert type(image) is Image
    assert (image.width, image.height, image.mipmaps, image.format) == (3, 4, 1, R8G8B8A8)


@pytest.mark.parametrize("cls, field", [(Texture, "id"), (Texture, "width"), (Image, "height")])
def test_views_are_read_only_and_made_only_natively(cls, field):
    view = texture_new(helpers.Texture()) if cls is Texture else image_new(helpers.Image())
    with pytest.raises(AttributeError):
        setattr(view, field, 1)
    with pytest.raises(TypeError):
        cls()
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})


# ---------------------------------------------------------------------------------------------
# Pickling and the module
# ---------------------------------------------------------------------------------------------


@pytest.mark.parametrize(
    "attempt",
    [pickle.dumps, copy.copy, copy.deepcopy, lambda o: o.__reduce__(), lambda o: o.__setstate__(None)],
)
def test_pickling_refused(rt, attempt):
    with pytest.raises(TypeError) as info:
        attempt(rt)
    assert str(info.value) == PICKLE_MESSAGE


def test_module_binds_image_then_texture():
    proc = run_python(
        """
        import sys
        order = []
        class Watch:
            def find_spec(self, name, path=None, target=None):
                order.append(name)
        sys.meta_path.insert(0, Watch())
        import tarnel.drawtarget.drawtarget as m
        print([n for n in order if n.startswith("tarnel.") and n.count(".") == 2])
        print(sorted(k for k in vars(m) if not k.startswith("__")))
        """
    )
    assert proc.stdout.splitlines() == [
        "['tarnel.drawtarget.drawtarget', 'tarnel.image.image', 'tarnel.texture.texture']",
        "['RenderTexture']",
    ]


# ---------------------------------------------------------------------------------------------
# The import-time binding: a missing or incompatible image or texture module fails the import
# ---------------------------------------------------------------------------------------------

FAKE_MODULE = """
import ctypes, sys, types, warnings
import tarnel.image, tarnel.texture
capsule_new = ctypes.pythonapi.PyCapsule_New
capsule_new.restype = ctypes.py_object
capsule_new.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p]
table = (ctypes.c_void_p * 4)()
def with_slots(n, vtable=True):
    cls = type("Fake", (), {"__slots__": tuple(f"s{i}" for i in range(n))})
    if vtable:
        cls.__pyx_vtable__ = capsule_new(ctypes.addressof(table), None, None)
    return cls
"""

BINDING_CASES = [
    ("missing", "None", {}, "ModuleNotFoundError"),
    ("no class", "module", {}, "AttributeError"),
    ("not a class", "module", {"cls": "42"}, "TypeError"),
    ("smaller", "module", {"cls": "with_slots({n} - 1)"}, "ValueError"),
    ("no table", "module", {"cls": "with_slots({n}, vtable=False)"}, "KeyError"),
    ("table not a capsule", "module", {"cls": "with_slots({n}, vtable=False)", "table": "1"}, "ValueError"),
    (
        "named capsule",
        "module",
        {"cls": "with_slots({n}, vtable=False)", "table": "capsule_new(ctypes.addressof(table), b'x', None)"},
        "ValueError",
    ),
    ("larger, warnings as errors", "module", {"cls": "with_slots({n} + 1)", "error": True}, "RuntimeWarning"),
]


def slots_of(cls):
    """How many slots a Python class needs for instances the size of `cls`'s (8 bytes a slot)."""
    return (cls.__basicsize__ - object.__basicsize__) // 8


def fake_setup(which, kind, parts):
    module, name, n = {
        "image": ("tarnel.image.image", "Image", slots_of(Image)),
        "texture": ("tarnel.texture.texture", "Texture", slots_of(Texture)),
    }[which]
    if kind == "None":
        return f"sys.modules[{module!r}] = None\n"
    code = f"fake = types.ModuleType({module!r})\n"
    if "cls" in parts:
        code += f"fake.{name} = {parts['cls'].format(n=n)}\n"
    if "table" in parts:
        code += f"fake.{name}.__pyx_vtable__ = {parts['table']}\n"
    if parts.get("error"):
        code += "warnings.simplefilter('error', RuntimeWarning)\n"
    return code + f"sys.modules[{module!r}] = fake\n"


@pytest.mark.parametrize("which", ["image", "texture"])
@pytest.mark.parametrize("case, kind, parts, error", BINDING_CASES, ids=[c[0] for c in BINDING_CASES])
def test_incompatible_module_fails_the_import(which, case, kind, parts, error):
    proc = run_python(
        script(
            FAKE_MODULE,
            fake_setup(which, kind, parts),
            child_source(entries),
            """
        try:
            import tarnel.drawtarget.drawtarget
        except BaseException as e:
            print(type(e).__name__, "init tarnel.drawtarget.drawtarget" in entries(e))
        else:
            print("imported")
        assert "tarnel.drawtarget.drawtarget" not in sys.modules
        warnings.resetwarnings()
        del sys.modules["tarnel.image.image"], sys.modules["tarnel.texture.texture"]
        import tarnel.image.image, tarnel.texture.texture
        from tarnel.drawtarget.drawtarget import RenderTexture
        print("retried", RenderTexture.__name__)
        """,
        )
    )
    assert proc.stdout.splitlines() == [f"{error} True", "retried RenderTexture"]


@pytest.mark.parametrize("case", ["missing", "smaller"])
def test_a_class_left_by_a_failed_import_refuses_to_be_made(case):
    # The class is readied before the binding fails, and stays reachable.
    proc = run_python(
        script(
            FAKE_MODULE,
            fake_setup(
                "texture",
                *{"missing": ("None", {}), "smaller": ("module", {"cls": "with_slots({n} - 1)"})}[case],
            ),
            """
        try:
            import tarnel.drawtarget.drawtarget
        except Exception:
            pass
        [cls] = [c for c in object.__subclasses__() if c.__name__ == "RenderTexture"]
        get = ctypes.pythonapi.PyCapsule_GetPointer
        get.restype, get.argtypes = ctypes.c_void_p, [ctypes.py_object, ctypes.c_char_p]
        table = get(cls.__dict__["__pyx_vtable__"], None)
        native_new = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_int, ctypes.c_int)(
            ctypes.c_void_p.from_address(table).value)
        subclass = type("Sub", (cls,), {})
        for make in (lambda: cls(8, 8), lambda: cls.__new__(cls), lambda: subclass(8, 8),
                     lambda: native_new(8, 8)):
            try:
                make()
            except ImportError as e:
                print(e)
            else:
                print("made")
        """,
        )
    )
    assert (
        proc.stdout.splitlines()
        == [
            "tarnel.drawtarget.drawtarget did not finish loading (its import failed): RenderTexture cannot be used"
        ]
        * 4
    )


def test_image_is_checked_before_texture():
    proc = run_python(
        script(
            FAKE_MODULE,
            fake_setup("image", "module", {"cls": "42"}),
            fake_setup("texture", "module", {"cls": "with_slots({n} - 1)"}),
            """
        try:
            import tarnel.drawtarget.drawtarget
        except Exception as e:
            print(type(e).__name__)
        """,
        )
    )
    assert proc.stdout.strip() == "TypeError"


@pytest.mark.parametrize("which", ["image", "texture"])
def test_larger_class_only_warns(which):
    proc = run_python(
        script(
            FAKE_MODULE,
            fake_setup(which, "module", {"cls": "with_slots({n} + 1)"}),
            """
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            import tarnel.drawtarget.drawtarget
        print([w.category.__name__ for w in caught])
        """,
        )
    )
    assert proc.stdout.strip() == "['RuntimeWarning']"


# ---------------------------------------------------------------------------------------------
# Where raylib would crash: no window, a closed window, a size no texture can have
# ---------------------------------------------------------------------------------------------

RAYLIB = (
    child_source(raylib_path, table_address, native_entry)
    + """
import sys
from tarnel.drawtarget.drawtarget import RenderTexture
rl = ctypes.CDLL(raylib_path())
rl.SetTraceLogLevel(5)
rl.InitWindow.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_char_p]
class Texture(ctypes.Structure):
    _fields_ = [(n, ctypes.c_uint if n == "id" else ctypes.c_int)
                for n in ("id", "width", "height", "mipmaps", "format")]
class Record(ctypes.Structure):
    _fields_ = [("id", ctypes.c_uint), ("texture", Texture), ("depth", Texture)]
rl.BeginTextureMode.argtypes = [Record]
rl.UnloadRenderTexture.argtypes = [Record]
rl.rlLoadTexture.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_int]
def native(slot):
    return native_entry(RenderTexture, slot, None, ctypes.py_object, ctypes.c_int)
def refused(call):
    try:
        call()
    except RuntimeError as e:
        assert str(e).startswith("no window is open"), e
    else:
        raise AssertionError("no RuntimeError")
def drawing_refused(rt):
    for call in (rt.begin, rt.end, rt.__enter__, lambda: rt.__exit__(None, None, None),
                 lambda: native(2)(rt, 1), lambda: native(3)(rt, 1), lambda: native(2)(rt, 0)):
        refused(call)
    def block():
        with rt:
            raise AssertionError("body ran")
    refused(block)
"""
)


@pytest.mark.parametrize(
    "sequence",
    [
        "rl.BeginTextureMode(Record())",
        "rl.EndTextureMode()",
        "rl.InitWindow(64, 64, b'x'); rl.CloseWindow(); rl.BeginTextureMode(Record())",
        "rl.InitWindow(64, 64, b'x'); r = RenderTexture(8, 8); "
        "raw = Record(r.id, Texture(r.texture.id, 8, 8, 1, 7), Texture(r.depth.id, 8, 8, 1, 19)); "
        "rl.CloseWindow(); rl.UnloadRenderTexture(raw)",
    ],
    ids=[
        "begin before InitWindow",
        "end before InitWindow",
        "begin after CloseWindow",
        "unload after CloseWindow",
    ],
)
def test_raylib_itself_crashes_on(sequence):
    """What the guards below keep the package from doing."""
    proc = run_python(script(RAYLIB, sequence, "print('survived')"), check=False)
    assert helpers.died(proc) and "survived" not in proc.stdout


def test_no_window():
    run_python(
        script(
            RAYLIB,
            """
        assert not rl.IsWindowReady()
        rt = RenderTexture(64, 32)
        assert rt.id == 0 and rt.valid is False
        assert (rt.texture.id, rt.texture.width, rt.depth.id) == (0, 0, 0)
        drawing_refused(rt)
        drawing_refused(RenderTexture.__new__(RenderTexture))
        rt.unload()
        """,
        )
    )


def test_closed_window():
    run_python(
        script(
            RAYLIB,
            """
        rl.InitWindow(64, 64, b"closed")
        rt = RenderTexture(16, 16)
        kept = RenderTexture(16, 16)
        inside = RenderTexture(16, 16)
        assert rt.valid and kept.valid
        rl.CloseWindow()
        drawing_refused(rt)
        rt.unload()
        assert rt.id == 0 and rt.valid is False
        refused(inside.__enter__)
        del inside
        # `kept` is released when the interpreter ends, after the window is gone.
        """,
        )
    )


def test_closing_the_window_inside_a_with_block():
    proc = run_python(
        script(
            RAYLIB,
            """
        rl.InitWindow(64, 64, b"inside")
        rt = RenderTexture(16, 16)
        try:
            with rt:
                rl.CloseWindow()
                raise KeyError("body")
        except RuntimeError as e:
            print(type(e.__context__).__name__)
        """,
        )
    )
    assert proc.stdout.strip() == "KeyError"


@pytest.mark.parametrize("size", [(2**25, 1), (1, 2**25), (2**31 - 1, 2**31 - 1)])
def test_size_beyond_the_largest_texture_is_not_valid(size):
    proc = run_python(
        script(
            RAYLIB,
            f"""
        rl.InitWindow(64, 64, b"size")
        rt = RenderTexture(*{size})
        assert rt.id == 0 and rt.valid is False and rt.texture.id == 0
        print("guarded", flush=True)
        raw = rl.rlLoadTexture(None, *{size}, 7, 1)
        """,
        ),
        check=False,
    )
    assert proc.stdout.startswith("guarded"), proc.stderr
    if proc.returncode == 0:
        pytest.skip("this OpenGL driver refuses an oversized texture without aborting")
    assert helpers.died(proc)


GL = """
rl.rlGetProcAddress.restype = ctypes.c_void_p
rl.rlGetActiveFramebuffer.restype = ctypes.c_uint
def gl_is(kind, name):
    fn = ctypes.CFUNCTYPE(ctypes.c_ubyte, ctypes.c_uint)(rl.rlGetProcAddress(f"glIs{kind}".encode()))
    return bool(fn(name))
def gl_count(kind):
    return sum(gl_is(kind, name) for name in range(1, 256))
def gl_counts():
    return [gl_count(kind) for kind in ("Framebuffer", "Texture", "Renderbuffer")]
"""


THREADS = """
import threading
def on_thread(target, *args):
    t = threading.Thread(target=target, args=args)
    t.start()
    t.join()
"""


def test_a_render_texture_of_a_closed_window_touches_nothing_of_the_next():
    run_python(
        script(
            RAYLIB,
            GL,
            """
        rl.InitWindow(64, 64, b"first")
        old = RenderTexture(16, 16)
        old_id = old.id
        kept = RenderTexture(16, 16)
        rl.CloseWindow()
        rl.InitWindow(64, 64, b"second")
        new = RenderTexture(16, 16)
        # GL names start again in the new context: the old record names the new objects.
        assert new.valid and (new.id, new.texture.id) == (old_id, old.texture.id)
        import tarnel.draw.draw as draw
        try:
            draw.draw_render_texture(old, (0, 0), (255, 255, 255))
        except ValueError as e:
            assert "holds no texture" in str(e), e
        else:
            raise AssertionError("the old render texture drew the new one's texture")
        assert old.valid is False and old.id == 0
        with old:
            assert rl.rlGetActiveFramebuffer() != new.id
        old.begin()
        assert rl.rlGetActiveFramebuffer() != new.id
        old.end()
        old.unload()
        del old, kept
        assert new.valid and gl_is("Framebuffer", new.id) and gl_is("Texture", new.texture.id)
        new.unload()
        assert not gl_is("Framebuffer", new.id or 1)
        """,
        )
    )


@pytest.mark.parametrize("size", [(0, 0), (0, 16), (16, 0), (-1, -1), (-5, 8)])
def test_a_size_below_one_creates_nothing(size):
    run_python(
        script(
            RAYLIB,
            GL,
            f"""
        rl.InitWindow(64, 64, b"sizes")
        before = gl_counts()
        for _ in range(3):
            rt = RenderTexture(*{size})
            assert rt.valid is False and rt.id == 0
            rt.unload()
            del rt
        assert gl_counts() == before, (before, gl_counts())
        """,
        )
    )


def test_release_off_the_windows_thread():
    run_python(
        script(
            RAYLIB,
            GL,
            THREADS,
            """
        rl.InitWindow(64, 64, b"threads")
        rt = RenderTexture(16, 16)
        fb, tex = rt.id, rt.texture.id
        errors = []
        def unload():
            try:
                rt.unload()
            except RuntimeError as e:
                errors.append(str(e))
        on_thread(unload)
        assert errors == ["a RenderTexture can be released only on the thread of the window it was made in"]
        assert rt.valid and rt.id == fb and gl_is("Framebuffer", fb)
        rt.unload()
        assert not gl_is("Framebuffer", fb) and not gl_is("Texture", tex)

        # The last reference dropped on another thread: released on the window's thread, at the
        # package's next call there.
        before = gl_counts()
        holder = [RenderTexture(16, 16)]
        fb = holder[0].id
        on_thread(holder.clear)
        assert gl_is("Framebuffer", fb)
        RenderTexture(1, 1).unload()
        assert gl_counts() == before and not gl_is("Framebuffer", fb)

        # One still waiting when its window closes is dropped, not run against the next window.
        holder = [RenderTexture(16, 16)]
        on_thread(holder.clear)
        rl.CloseWindow()
        rl.InitWindow(64, 64, b"next")
        new = RenderTexture(16, 16)
        assert new.valid and gl_is("Framebuffer", new.id) and gl_is("Texture", new.texture.id)
        """,
        )
    )


@pytest.mark.parametrize(
    "call",
    [
        "window.begin_drawing(); window.end_drawing()",
        "window.window_should_close()",
        "draw.clear_background((0, 0, 0))",
        "draw.measure_text('a', 10)",
    ],
)
def test_a_release_dropped_off_the_windows_thread_runs_at_the_next_window_or_draw_call(call):
    run_python(
        script(
            RAYLIB,
            GL,
            THREADS,
            f"""
        import tarnel.draw.draw as draw
        import tarnel.window.window as window
        rl.InitWindow(64, 64, b"threads")
        before = gl_counts()
        holder = [RenderTexture(16, 16)]
        fb = holder[0].id
        on_thread(holder.clear)
        assert gl_is("Framebuffer", fb)
        {call}
        assert gl_counts() == before and not gl_is("Framebuffer", fb)
        """,
        )
    )


def test_a_release_waiting_when_close_window_is_called_runs_before_the_window_goes():
    run_python(
        script(
            RAYLIB,
            THREADS,
            """
        import tarnel.window.window as window
        released = []
        @ctypes.CFUNCTYPE(None, ctypes.c_int, ctypes.c_char_p, ctypes.c_void_p)
        def log(level, text, args):
            if text == b"FBO: [ID %i] Unloaded framebuffer from VRAM (GPU)":
                released.append(text)
        rl.InitWindow(64, 64, b"threads")
        holder = [RenderTexture(16, 16)]
        on_thread(holder.clear)
        rl.SetTraceLogCallback(log)
        rl.SetTraceLogLevel(3)
        window.close_window()
        rl.SetTraceLogLevel(5)
        assert len(released) == 1, released
        """,
        )
    )


def test_drawing_into_it_off_the_windows_thread_is_refused():
    run_python(
        script(
            RAYLIB,
            GL,
            THREADS,
            """
        rl.InitWindow(64, 64, b"threads")
        rt = RenderTexture(16, 16)
        errors = []
        def draw(call):
            try:
                call()
            except RuntimeError as e:
                errors.append(str(e))
        for call in (rt.begin, rt.end, rt.__enter__, lambda: rt.__exit__(None, None, None)):
            on_thread(draw, call)
        assert errors == ["a RenderTexture can be drawn into only on the thread of the window it was made in"] * 4
        with rt:
            pass
        assert rt.valid and gl_is("Framebuffer", rt.id)
        """,
        )
    )


def test_a_trace_log_callback_that_reaches_the_render_texture_during_its_release():
    proc = run_python(
        script(
            RAYLIB,
            """
        rl.InitWindow(64, 64, b"log")
        rt = RenderTexture(16, 16)
        released = []
        @ctypes.CFUNCTYPE(None, ctypes.c_int, ctypes.c_char_p, ctypes.c_void_p)
        def log(level, text, args):
            # raylib logs once the framebuffer is deleted
            if text.startswith(b"FBO: [ID %i] Unloaded framebuffer"):
                released.append(text)
                rt.unload()
        rl.SetTraceLogCallback(log)
        rl.SetTraceLogLevel(3)
        rt.unload()
        rl.SetTraceLogLevel(5)
        print(len(released), rt.id)
        """,
        )
    )
    assert proc.stdout.split() == ["1", "0"]
