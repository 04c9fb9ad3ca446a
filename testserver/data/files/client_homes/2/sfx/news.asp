<html><head><title>Installer news</title></head>
<body><h2>Installer news</h2><p>New vehicle data for the 2026 model year is online.</p>
<p><a href="index.asp">Back</a></p></body></html>
