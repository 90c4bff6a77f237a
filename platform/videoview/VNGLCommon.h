#ifndef VN_GL_COMMON_H
#define VN_GL_COMMON_H

/*
 * OpenGL helpers the player's views and the fisheye library share. They work on the OpenGL
 * context current on the calling thread and answer 0 (or null) when there is none. Object
 * names and enums are plain OpenGL values.
 */

#include "VNExport.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Reads `length` bytes (the whole file when 0) from `offset` into a zeroed buffer of
 * length + 1 bytes, released with free(); null when the file cannot be opened or read. */
VN_EXPORT char* VN_COMMON_LoadFile(const char* path, long offset, long length, const char* mode);

/* The address of an OpenGL entry point of the context current on the calling thread; null
 * when no context is current or the name is unknown. */
VN_EXPORT void* VN_COMMON_GetProcAddress(const char* name);

VN_EXPORT unsigned int VN_COMMON_CreateShader(const char* source, unsigned int type);
VN_EXPORT unsigned int VN_COMMON_CreateProgram(unsigned int vertexShader, unsigned int fragmentShader);
VN_EXPORT unsigned int VN_COMMON_CreateTexture(unsigned int unit, unsigned int target, int wrap, int filter);
VN_EXPORT unsigned int VN_COMMON_CreateBuffer(unsigned int target, long size, const void* data);
VN_EXPORT unsigned int VN_COMMON_CreateFBO(unsigned int texture, unsigned int target, unsigned int attachment);
VN_EXPORT void VN_COMMON_DestroyShader(unsigned int shader);
VN_EXPORT void VN_COMMON_DestroyProgram(unsigned int program);
VN_EXPORT void VN_COMMON_DestroyTexture(unsigned int texture);
VN_EXPORT void VN_COMMON_DestroyBuffer(unsigned int buffer);
VN_EXPORT void VN_COMMON_DestroyFBO(unsigned int framebuffer);

/* Kept for a windowing layer this platform does not need. */
VN_EXPORT int VN_COMMON_CreateNativeDisplay(void);
VN_EXPORT void VN_COMMON_DestroyNativeDisplay(void* display);
VN_EXPORT void VN_COMMON_DestroyNativeWindow(void* window);

#ifdef __cplusplus
}
#endif

#endif
