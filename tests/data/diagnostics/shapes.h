/*
 * Declares area for calls_shapes.c; the guard makes a repeated include harmless.
 */
#ifndef SHAPES_H
#define SHAPES_H

int area(int width, int height);

#endif
