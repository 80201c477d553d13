/*
 * Frees SDL images and windows for SdlPtr, one overload for each kind.
 */
#include "host/sdl/ptr.h"

#include <SDL.h>

namespace host::sdl {

void Deleter::operator()(SDL_Surface* image) const { SDL_FreeSurface(image); }

void Deleter::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }

}  // namespace host::sdl
