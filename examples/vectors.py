"""A short tour of tarnel's vector types: what each operation gives, printed as it runs."""

from tarnel.vector2 import Vector2
from tarnel.vector3 import Vector3
from tarnel.vector4 import Vector4


def show(label, value):
    print(f"{label:<44} {value!r}")


def main():
    pos = Vector2(3, 4)
    vel = Vector2(0.5, -1.25)
    show("pos = Vector2(3, 4)", pos)
    show("pos.length", pos.length)
    show("pos.get_normalized()", pos.get_normalized())
    show("pos + vel", pos + vel)
    show("pos * 2", pos * 2)
    show("pos // Vector2(2, 3)", pos // Vector2(2, 3))
    show("pos.yx (swizzle)", pos.yx)
    show("pos.dot(vel)", pos.dot(vel))
    show("pos.distance_to(Vector2())", pos.distance_to(Vector2()))
    show("Vector2(0.1, 0) (stored as float32)", Vector2(0.1, 0))

    # A small particle step: move every particle by its velocity and count those within reach.
    dt = 1 / 60
    particles = [(Vector2(i, -i), Vector2(1, 2)) for i in range(100)]
    for p, v in particles:
        p += v * dt
    near = sum(1 for p, _ in particles if p.distance_to(Vector2()) < 50)
    show("particles within 50 after one step", near)

    a, b = Vector3(1, 2, 3), Vector3(4, 5, 6)
    show("Vector3(1, 2, 3).cross(Vector3(4, 5, 6))", a.cross(b))
    show("Vector3(1, 2, 3).zyx", a.zyx)
    q = Vector4(0.1, 0.2, 0.3, 0.4)
    show("Vector4(0.1, 0.2, 0.3, 0.4) (float64)", q)
    show("Vector4(...).wzyx", q.wzyx)
    show("Vector4(...).length", q.length)


if __name__ == "__main__":
    main()
