// <fractal-tree> in React 19's JSX: import type {} from 'fractal-tree/react'.

import type { FractalTreeAttributes } from 'fractal-tree';

declare module 'react' {
  // eslint-disable-next-line @typescript-eslint/no-namespace
  namespace JSX {
    interface IntrinsicElements {
      'fractal-tree': FractalTreeAttributes;
    }
  }
}
