// Placeholder translation unit: SDK shared libraries take all their code from their core archive.
