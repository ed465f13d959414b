#pragma once
// The declaration and disclaimer the update tool asks the user to accept: a heading,
// an empty line, a paragraph on ownership and permitted use, an empty line, a paragraph
// disclaiming warranty and liability, lines separated by "\r\n", a final line break.

extern const char kDeclarationText[];
