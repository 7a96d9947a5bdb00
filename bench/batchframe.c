/* One frame of N moving items drawn by C against the project's raylib: the reference of the batch
 * benchmark (bench/batch.py).
 *
 *   batchframe SHAPE MODE N FRAMES [MARKER]
 *
 * SHAPE is sprites, rectangles, pixels, lines or circles; MODE is "single" (one raylib call an item:
 * DrawTexturePro, DrawRectangleRec, DrawPixelV, DrawLineV, DrawCircleV) or "rlgl" (the same vertices
 * written into raylib's render batch with rlgl's calls, as those functions write them, without the
 * calls around them). Prints the mean frame time in seconds. With MARKER (a path to bench's compiled
 * cgmark library) the drawing of the last frame is bracketed by callgrind's client requests instead.
 */
#include <dlfcn.h>
#include <math.h>
#include <raylib.h>
#include <rlgl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define WIDTH 800
#define HEIGHT 450
#define SPRITE 32

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

int main(int argc, char **argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: %s SHAPE MODE N FRAMES [MARKER]\n", argv[0]);
        return 2;
    }
    const char *shape = argv[1];
    int rlgl = strcmp(argv[2], "rlgl") == 0;
    int n = atoi(argv[3]), frames = atoi(argv[4]);
    void (*zero)(void) = NULL;
    void (*dump)(const char *) = NULL;
    if (argc > 5) {
        void *marker = dlopen(argv[5], RTLD_NOW);
        if (!marker) return 3;
        zero = (void (*)(void))dlsym(marker, "cgmark_zero");
        dump = (void (*)(const char *))dlsym(marker, "cgmark_dump");
        void (*start)(void) = (void (*)(void))dlsym(marker, "cgmark_start");
        start();
    }
    SetTraceLogLevel(LOG_ERROR);
    InitWindow(WIDTH, HEIGHT, "batch bench (C)");
    RenderTexture2D target = LoadRenderTexture(SPRITE, SPRITE);
    BeginTextureMode(target);
    ClearBackground(WHITE);
    EndTextureMode();
    Texture2D tex = target.texture;
    float *pos = malloc(sizeof(float) * 2 * n), *vel = malloc(sizeof(float) * 2 * n);
    for (int i = 0; i < n; i++) { /* the same as bench/batch.py's particles() */
        pos[2 * i] = (float)((i * 7919) % WIDTH);
        pos[2 * i + 1] = (float)((i * 104729) % HEIGHT);
        vel[2 * i] = (float)((i * 31) % 201 - 100);
        vel[2 * i + 1] = (float)((i * 17) % 201 - 100);
    }
    Color colour = {230, 41, 55, 255};
    double start = 0;
    for (int f = 0; f < frames; f++) {
        if (f == 1) start = now();
        float dt = 1.0f / 60;
        for (int i = 0; i < 2 * n; i++) {
            pos[i] += vel[i] * dt;
            if (pos[i] < 0 || pos[i] > (i % 2 ? HEIGHT : WIDTH)) vel[i] = -vel[i];
        }
        BeginDrawing();
        ClearBackground(RAYWHITE);
        if (dump && f == frames - 1) zero();
        if (!strcmp(shape, "sprites")) {
            Rectangle source = {0, 0, SPRITE, SPRITE};
            Vector2 origin = {SPRITE / 2.0f, SPRITE / 2.0f};
            if (rlgl) rlSetTexture(tex.id);
            for (int i = 0; i < n; i++) {
                if (!rlgl) {
                    DrawTexturePro(tex, source, (Rectangle){pos[2 * i], pos[2 * i + 1], SPRITE, SPRITE},
                                   origin, 0, WHITE);
                    continue;
                }
                float x = pos[2 * i] - origin.x, y = pos[2 * i + 1] - origin.y;
                rlBegin(RL_QUADS);
                rlColor4ub(255, 255, 255, 255);
                rlNormal3f(0, 0, 1);
                rlTexCoord2f(0, 0);
                rlVertex2f(x, y);
                rlTexCoord2f(0, 1);
                rlVertex2f(x, y + SPRITE);
                rlTexCoord2f(1, 1);
                rlVertex2f(x + SPRITE, y + SPRITE);
                rlTexCoord2f(1, 0);
                rlVertex2f(x + SPRITE, y);
                rlEnd();
            }
            if (rlgl) rlSetTexture(0);
        } else if (!strcmp(shape, "rectangles") || !strcmp(shape, "pixels")) {
            float size = strcmp(shape, "pixels") ? 4.0f : 1.0f;
            if (rlgl) rlSetTexture(GetShapesTexture().id);
            for (int i = 0; i < n; i++) {
                float x = pos[2 * i], y = pos[2 * i + 1];
                if (!rlgl) {
                    if (size == 1.0f)
                        DrawPixelV((Vector2){x, y}, colour);
                    else
                        DrawRectangleRec((Rectangle){x, y, size, size}, colour);
                    continue;
                }
                rlBegin(RL_QUADS);
                rlNormal3f(0, 0, 1);
                rlColor4ub(colour.r, colour.g, colour.b, colour.a);
                rlTexCoord2f(0, 0);
                rlVertex2f(x, y);
                rlTexCoord2f(0, 1);
                rlVertex2f(x, y + size);
                rlTexCoord2f(1, 1);
                rlVertex2f(x + size, y + size);
                rlTexCoord2f(1, 0);
                rlVertex2f(x + size, y);
                rlEnd();
            }
            if (rlgl) rlSetTexture(0);
        } else if (!strcmp(shape, "lines")) {
            for (int i = 0; i < n; i++) {
                Vector2 a = {pos[2 * i], pos[2 * i + 1]}, b = {a.x + 8, a.y + 5};
                if (!rlgl) {
                    DrawLineV(a, b, colour);
                    continue;
                }
                rlBegin(RL_LINES);
                rlColor4ub(colour.r, colour.g, colour.b, colour.a);
                rlVertex2f(a.x, a.y);
                rlVertex2f(b.x, b.y);
                rlEnd();
            }
        } else if (!strcmp(shape, "circles")) {
            for (int i = 0; i < n; i++) DrawCircleV((Vector2){pos[2 * i], pos[2 * i + 1]}, 3.0f, colour);
        }
        if (dump && f == frames - 1) dump("draw");
        EndDrawing();
    }
    double elapsed = now() - start;
    printf("%.9f\n", frames > 1 ? elapsed / (frames - 1) : 0.0);
    UnloadRenderTexture(target);
    CloseWindow();
    return 0;
}
