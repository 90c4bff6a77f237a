#ifndef VN_PLAY_RENDER_H
#define VN_PLAY_RENDER_H

/*
 * Media player SDK: the OSD text record of the overlay functions (VNPlaySetOsdString,
 * VNPlayGetAllOsdstring). The drawing records vn_rect and vn_color are in VNPlay.h.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VNPLAY_OSD_COUNT 36

/* One OSD text item, filled by the caller and copied whole. */
typedef struct __osd_info_t {
    char fontName[24];     /* NUL-terminated */
    int32_t fontSize;      /* points */
    int32_t reserved;      /* not read */
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t unused;        /* not read */
    int32_t left;          /* text rectangle in view coordinates */
    int32_t top;
    int32_t right;
    int32_t bottom;
    char text[128];        /* UTF-8, NUL-terminated */
} __osd_info_t;

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(__osd_info_t) == 180, "OSD record is 180 bytes");
static_assert(offsetof(__osd_info_t, fontSize) == 24, "font size after the 24-byte name");
static_assert(offsetof(__osd_info_t, red) == 32, "colour after the unread field");
static_assert(offsetof(__osd_info_t, left) == 36, "rectangle after the colour");
static_assert(offsetof(__osd_info_t, text) == 52, "text after the rectangle");
#endif

#endif
