// The city of city_scene.h drawn by Mesa's off-screen software renderer
// (llvmpipe, one thread unless LP_NUM_THREADS says otherwise), for a
// side-by-side comparison with bench_city: depth test on, face culling
// off, nearest texels, the ground and boxes in one display list. A frame
// clears colour and depth, draws the list and waits for the result.
//
//   bench_city_mesa [n] [--frames F] [--capture file.png [--at frame]]
#include <GL/gl.h>
#include <GL/osmesa.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/city/city_scene.h"

namespace {

void emit(const city::Quad& q, float dx, float dz) {
    glNormal3fv(q.normal);
    for (int k = 0; k < 4; ++k) {
        glTexCoord2fv(q.uv[k]);
        glVertex3f(q.p[k][0] + dx, q.p[k][1], q.p[k][2] + dz);
    }
}

// A right-handed view: the eye at e looking along (x, 0, z), y up.
void place_eye(const float e[3], float x, float z) {
    // Rows of the view rotation: right = forward x up, up, -forward.
    const float right[3] = {-z, 0.0f, x};
    const float m[16] = {right[0], 0.0f, -x, 0.0f, right[1], 1.0f, 0.0f, 0.0f,
                         right[2], 0.0f, -z, 0.0f, 0.0f,     0.0f, 0.0f, 1.0f};
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m);
    glTranslatef(-e[0], -e[1], -e[2]);
}

}  // namespace

int main(int argc, char** argv) {
    city::Options options;
    if (!city::parse(argc, argv, &options)) {
        std::fprintf(stderr, "usage: bench_city_mesa [n] [--frames F] [--capture file.png [--at frame]]\n");
        return 2;
    }
    setenv("LP_NUM_THREADS", "1", 0);
    const int n = options.n;
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (!context) return 1;
    std::vector<unsigned char> pixels(static_cast<size_t>(city::kWidth) * city::kHeight * 4);
    if (!OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, city::kWidth, city::kHeight)) return 1;

    glViewport(0, 0, city::kWidth, city::kHeight);
    glMatrixMode(GL_PROJECTION);
    const double top = city::kNear * std::tan(city::kVerticalView / 2.0 * 3.14159265358979 / 180.0);
    const double right = top * city::kWidth / city::kHeight;
    glFrustum(-right, right, -top, top, city::kNear, city::kFar);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(city::kSky[0], city::kSky[1], city::kSky[2], 1.0f);

    unsigned char texels[64 * 64 * 3];
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const unsigned char c = city::checker(x, y) ? 227 : 97;
            for (int k = 0; k < 3; ++k) texels[(y * 64 + x) * 3 + k] = c;
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glShadeModel(GL_FLAT);
    const float ambient[4] = {0.4f, 0.4f, 0.4f, 1.0f}, diffuse[4] = {0.6f, 0.6f, 0.6f, 1.0f};
    const float none[4] = {0.0f, 0.0f, 0.0f, 1.0f}, white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glLightfv(GL_LIGHT0, GL_AMBIENT, white);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);

    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    for (const city::Quad& q : city::ground(n)) emit(q, 0.0f, 0.0f);
    for (const city::Box& b : city::boxes(n))
        for (const city::Quad& q : city::box_faces(b.height)) emit(q, b.x, b.z);
    glEnd();
    glEndList();

    const float eye[3] = {5.0f * n, city::kEyeHeight, 5.0f * n + 8.0f};
    // Toward the light, set in world space each frame.
    const float light[4] = {-city::kLight[0], -city::kLight[1], -city::kLight[2], 0.0f};
    auto frame = [&](int f) {
        float x, z;
        city::look(f, &x, &z);
        place_eye(eye, x, z);
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glCallList(list);
        glFinish();
    };
    std::vector<double> ms = city::time_frames(options.frames, frame);
    if (options.capture) {
        frame(options.capture_frame);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = city::kWidth;
        image.height = city::kHeight;
        image.format = PNG_FORMAT_RGBA;
        // GL's rows run bottom-up: a negative stride turns them over.
        if (!png_image_write_to_file(&image, options.capture, 0, pixels.data(), -city::kWidth * 4, nullptr))
            std::fprintf(stderr, "no capture written\n");
    }
    city::report("mesa", n, ms);
    glDeleteLists(list, 1);
    glDeleteTextures(1, &texture);
    OSMesaDestroyContext(context);
    return 0;
}
