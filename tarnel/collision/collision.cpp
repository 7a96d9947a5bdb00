// Collision checks: raylib's own geometry of rectangles, circles, points, triangles and line
// segments, called as it is (its results, edge cases included, are raylib's); no window is needed.
#include "_frame/geometry.hpp"

namespace {

using namespace tarnel;

using Collision = FunctionModule<"collision">;

using geometry::Point;
using geometry::Rect;
using geometry::Vector2Class;

// The radius arrives as a double and is narrowed to float here, so raylib compares it in 32-bit
// floats alongside the float centres; the same narrowing happens in circle_rec and point_circle.
bool circles(::Vector2 center1, double radius1, ::Vector2 center2, double radius2) noexcept {
    return CheckCollisionCircles(center1, static_cast<float>(radius1), center2, static_cast<float>(radius2));
}

bool circle_rec(::Vector2 center, double radius, ::Rectangle rec) noexcept {
    return CheckCollisionCircleRec(center, static_cast<float>(radius), rec);
}

bool point_circle(::Vector2 point, ::Vector2 center, double radius) noexcept {
    return CheckCollisionPointCircle(point, center, static_cast<float>(radius));
}

// Returns a new reference: None when raylib reports no crossing, else a Vector2 of the crossing
// point.
PyObject *lines(::Vector2 start1, ::Vector2 end1, ::Vector2 start2, ::Vector2 end2) noexcept {
    ::Vector2 crossing{};
    // crossing is zero-initialised so it holds a defined value even on the path where raylib does
    // not write it.
    if (!CheckCollisionLines(start1, end1, start2, end2, &crossing)) Py_RETURN_NONE;
    return geometry::vector2(crossing);
}

// No-overlap needs no branch here: raylib's GetCollisionRec already yields the all-zero rectangle,
// which becomes (0.0, 0.0, 0.0, 0.0).
PyObject *overlap(::Rectangle a, ::Rectangle b) noexcept {
    return geometry::rectangle_tuple(GetCollisionRec(a, b));
}

// Each entry names the Python function and the callable, then one converter per parameter, in the
// callable's order, giving the parameter's Python name and how its value becomes the C argument.
constexpr FunctionDef functions[] = {
    Collision::function<"check_collision_recs", CheckCollisionRecs, Rect<"a">, Rect<"b">>().doc(
        "Whether two rectangles (x, y, width, height) overlap; edges that only touch do not."),
    Collision::function<"check_collision_circles", circles, Point<"center1">, Float<"radius1">,
                        Point<"center2">, Float<"radius2">>()
        .doc("Whether two circles overlap or touch."),
    Collision::function<"check_collision_circle_rec", circle_rec, Point<"center">, Float<"radius">,
                        Rect<"rec">>()
        .doc("Whether a circle and a rectangle overlap or touch."),
    Collision::function<"check_collision_point_rec", CheckCollisionPointRec, Point<"point">, Rect<"rec">>()
        .doc("Whether a point lies in a rectangle: its left and top edges count, its right and bottom ones "
             "do not."),
    Collision::function<"check_collision_point_circle", point_circle, Point<"point">, Point<"center">,
                        Float<"radius">>()
        .doc("Whether a point lies in a circle or on its edge."),
    Collision::function<"check_collision_point_triangle", CheckCollisionPointTriangle, Point<"point">,
                        Point<"p1">, Point<"p2">, Point<"p3">>()
        .doc("Whether a point lies strictly inside a triangle (not on its edges), in either winding."),
    Collision::function<"check_collision_lines", lines, Point<"start1">, Point<"end1">, Point<"start2">,
                        Point<"end2">>()
        .returning("Vector2 | None")
        .doc("Where two line segments cross (their ends included), as a Vector2, or None: also for parallel "
             "segments, and for any whose directions' cross product is below 2^-23 in size."),
    Collision::function<"get_collision_rec", overlap, Rect<"a">, Rect<"b">>()
        .returning("tuple[float, float, float, float]")
        .doc("The overlap of two rectangles as (x, y, width, height), or (0.0, 0.0, 0.0, 0.0) when they do "
             "not overlap."),
};

// Module type that Module<> turns into the extension module; its doc and init fill the module
// object.
struct CollisionModule : Collision {
    static constexpr const char *doc =
        "Collision checks between rectangles (x, y, width, height), circles, points, triangles and line "
        "segments, computed by raylib in 32-bit floats; no window is needed.";
    // Vector2Class is bound before the functions are installed because Point arguments and
    // check_collision_lines' result use that class; a failure returns -1, which makes the import
    // fail.
    static int init(PyObject *module) noexcept {
        if (Vector2Class::bind() < 0) return -1;
        return install_functions(PyModule_GetDict(module), nullptr, cstr<full_name>(), functions);
    }
};

} // namespace

// Python's import looks this function up by the module name "collision".
PyMODINIT_FUNC PyInit_collision() { return Module<CollisionModule>::init_def(); }
