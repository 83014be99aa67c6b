// The encoder zukei wrote PNG files with before, kept as the PNG benchmark's baseline.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
