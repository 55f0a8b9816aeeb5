#pragma once

/// The UI kit's registration entry point: registers every UI kit component type once.
void RegisterUikitTypes();
