# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""RenderTexture: an off-screen framebuffer to draw into, then onto the screen."""

from typing import Literal, NoReturn

from typing_extensions import disjoint_base

from tarnel.texture.texture import Texture

@disjoint_base
class RenderTexture:
    """An off-screen framebuffer with a colour and a depth attachment, drawn into between
    begin() and end() or inside a `with` block.

    Belongs to the window it was made in: needs it open (else `valid` is False), and once it is
    closed the render texture holds nothing. Draw it onto the screen the right way up with
    tarnel.draw.draw_render_texture (its .texture is stored upside down).
    """
    def __init__(self, width: int, height: int) -> None:
        """A render texture of width x height pixels, in the open window."""
    def __reduce__(self) -> NoReturn: ...
    def __setstate__(self, state: object, /) -> NoReturn: ...
    @property
    def valid(self) -> bool:
        """Whether the object holds a framebuffer of the open window."""
    @property
    def texture(self) -> Texture | None:
        """The colour attachment as a Texture view (None before loading); stored upside down."""
    @property
    def depth(self) -> Texture | None:
        """The depth attachment as a Texture view (None before loading)."""
    @property
    def id(self) -> int:
        """raylib's framebuffer id (0 when it holds none)."""
    def begin(self) -> None:
        """Starts drawing into this render texture instead of the screen."""
    def end(self) -> None:
        """Ends drawing into this render texture."""
    def unload(self) -> None:
        """Releases the framebuffer and its attachments (once; only on the window's thread)."""
    def __enter__(self) -> RenderTexture:
        """Starts drawing into this render texture; returns it."""
    def __exit__(self, /, exc_type: object, exc_val: object, exc_tb: object) -> Literal[False]:
        """Ends drawing into this render texture, also when the block raised; returns False."""
